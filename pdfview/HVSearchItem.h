#pragma once
// One text-search hit, made by the sidebar's search pane. The PDF view highlights the
// hits it is given (compared by object identity) and reads nothing of them but the
// selection.

#include <memory>

class PDFSelection;

class HVSearchItem {
public:
    explicit HVSearchItem(std::shared_ptr<PDFSelection> selection) : selection_(std::move(selection)) {}
    virtual ~HVSearchItem() = default;

    std::shared_ptr<PDFSelection> selection() const { return selection_; }

private:
    std::shared_ptr<PDFSelection> selection_;
};

using HVSearchItemRef = std::shared_ptr<HVSearchItem>;
