#pragma once
// What the PDF view reports to its owner (the tab's main view controller). Every method
// has an empty default body; the view holds its delegate without owning it.

#include "platform/pdf/PDFTypes.h"

#include <memory>
#include <vector>

class HVPDFView;
class PDFSelection;

using HVAnnotationList = std::vector<PDFAnnotationRef>;

// Where a selection of annotations was made.
enum HVWhoSelect : unsigned {
    HVWhoSelectPDFView = 0,
    HVWhoSelectLeftViewer = 1, // the sidebar's annotation list, which is not told back
};

class HVPDFViewDelegate {
public:
    virtual ~HVPDFViewDelegate() = default;

    // The active annotation (none: an empty list) is new or restyled.
    virtual void HVPDFViewDidSelectAnnotationsWhoSelect(HVPDFView*, const HVAnnotationList&, HVWhoSelect) {}
    // Annotations appeared; the receiver may reset the view's tool.
    virtual void HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList&) {}
    virtual void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList&) {}
    virtual void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList&) {}
    // A page's annotations were replaced by these.
    virtual void HVPDFViewDidSetAnnotations(HVPDFView*, const HVAnnotationList&) {}
    virtual void HVPDFViewDidChangePages(HVPDFView*) {}
    virtual void HVPDFViewShowInspector(HVPDFView*, bool) {}
    virtual void HVPDFViewAddOutlineFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>&) {}
    virtual void HVPDFViewAddBookmarkFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>&) {}
    // The tool strip should show this tool selected.
    virtual void HVPDFViewDidSelectAnnotiaionTool(HVPDFView*, unsigned) {}
};
