#pragma once
// One text-search hit, made by the sidebar's search pane: the found selection, its context
// text, the number of its page and the size of its row. The PDF view highlights the hits
// it is given (compared by object identity) and reads nothing of them but the selection.

#include <QSizeF>
#include <memory>

class PDFSelection;
class QTextDocument;

class HVSearchItem {
public:
    explicit HVSearchItem(std::shared_ptr<PDFSelection> selection) : selection_(std::move(selection)) {}
    virtual ~HVSearchItem();

    std::shared_ptr<PDFSelection> selection() const { return selection_; }
    // The match with the text around it, the match marked; made on first use and kept, null
    // without text.
    std::shared_ptr<QTextDocument> contents() const;
    // The one-based number of the selection's first page; 0 without pages.
    int pageIndex() const;
    // The context text wrapped 210 points wide, at most 200 high; measured on first use.
    QSizeF sizeOfContent() const;

private:
    std::shared_ptr<PDFSelection> selection_;
    mutable std::shared_ptr<QTextDocument> contents_;
    mutable bool contentsMade_ = false;
    mutable QSizeF size_{-1, -1};
};

using HVSearchItemRef = std::shared_ptr<HVSearchItem>;
