#pragma once
// Highlight, strike-out and underline over text: one annotation per page, one
// quadrilateral per text line, drawn from line rectangles that follow the points.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFSelection.h"

// The lines of a text selection that lie on one page.
class HVPDFPageSelection {
public:
    PDFPageRef page() const { return page_; }
    void setPage(const PDFPageRef& page) { page_ = page; }
    const std::vector<PDFSelectionRef>& lineSelections() const { return lineSelections_; }
    void addLineSelections(const PDFSelectionRef& line) { lineSelections_.push_back(line); }
    QPointF origin() const { return origin_; }
    void setOrigin(QPointF origin) { origin_ = origin; }
    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds) { bounds_ = bounds; }
    // Four corners per line, relative to the bounds' origin, in the order the page's own
    // rotation makes upper left, upper right, lower left, lower right.
    QVector<QPointF> markupPoints() const;

private:
    PDFPageRef page_;
    std::vector<PDFSelectionRef> lineSelections_;
    QPointF origin_;
    QRectF bounds_;
};

class SKPDFAnnotationMarkup : public PDFAnnotationMarkup, public HVAnnotation {
public:
    explicit SKPDFAnnotationMarkup(const PDFAnnotation::Source& source);
    static QColor ReadColor_Highlight();
    static QColor ReadColor_StrikeOut();
    static QColor ReadColor_Underline();
    static bool SaveColor_Highlight(const QColor& color);
    static bool SaveColor_StrikeOut(const QColor& color);
    static bool SaveColor_Underline(const QColor& color);

    // New markups of `type` over the selection, added to their pages, in page order;
    // empty when the selection's first page holds nothing of it.
    static std::vector<std::shared_ptr<SKPDFAnnotationMarkup>> CreateMarkUpAnnotationsWithSelectionType(
        const PDFSelection& selection, PDFMarkupType type);
    // Its parts, for callers that make long selections' markups a page at a time: whether
    // the selection's first page holds anything to mark up, and the one markup of a page
    // (added to it), null when the selection has no line there.
    static bool CanMarkUpSelection(const PDFSelection& selection);
    static std::shared_ptr<SKPDFAnnotationMarkup> CreateMarkUpAnnotationOnPage(const PDFSelection& selection,
                                                                             const PDFPageRef& page, PDFMarkupType type);
    // A new detached markup with points relative to the bounds' origin.
    static std::shared_ptr<SKPDFAnnotationMarkup> initWithBoundsPointsType(const QRectF& bounds,
                                                                          const QVector<QPointF>& points,
                                                                          PDFMarkupType type);

    // One rectangle per quadrilateral, in page space.
    QVector<QRectF> lineRects() const;
    // The text under the markup; null when there is none.
    PDFSelectionRef selection() const;
    // A markup offers no resize handles of its own.
    QList<HVRectObj> allResizeFlagRects() const { return {}; }
    // Strokes the bounds in the markup's colour with its border's width, round caps and
    // joins, dashed when the border is; the canvas is in the box's displayed space.
    void drawWithBox0(PDFDisplayBox box, HVCanvas& canvas) const;

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    bool hitTest(QPointF point) const override;
    QRectF displayRectForBoundsLineWidth(const QRectF& bounds, double lineWidth) const override;
    QRectF boundsOrderRect() const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;

private:
    // The line rectangles of the points and bounds they were made from.
    mutable QVector<QRectF> lineRects_;
    mutable QVector<QPointF> linePoints_;
    mutable QRectF lineBounds_;
    mutable bool lineRectsMade_ = false;
};
