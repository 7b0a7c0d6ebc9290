#pragma once
// Straight lines and arrows: a segment between two points kept relative to the bounds'
// origin (the file holds them in page coordinates), each end with an optional shape.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

class SKPDFAnnotationLine : public PDFAnnotationLine, public HVAnnotation {
public:
    explicit SKPDFAnnotationLine(const PDFAnnotation::Source& source);
    // A new line from `start` to `end` (page coordinates) in `bounds`, with the defaults.
    static std::shared_ptr<SKPDFAnnotationLine> initWithBoundsStartPointEndPoint(const QRectF& bounds, QPointF start,
                                                                                 QPointF end);
    static QRectF BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(QPointF start, QPointF end,
                                                                                   double lineWidth,
                                                                                   PDFLineStyle startStyle,
                                                                                   PDFLineStyle endStyle);
    QRectF boundsToFitStartPointEndPoint(QPointF start, QPointF end) const;
    // 1 when the point is on the start handle, 2 on the end handle, else 0.
    unsigned lineResizeStyle(QPointF point) const;
    QPointF startPointAddedOrigin() const { return startPoint() + bounds().topLeft(); }
    QPointF endPointAddedOrigin() const { return endPoint() + bounds().topLeft(); }
    void drawStyleInRectStartEndLineWidthInContext(PDFLineStyle style, const QRectF& rect, QPointF start, QPointF end,
                                                   double width, HVCanvas& canvas) const;

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    bool hitTest(QPointF point) const override;
    QRectF displayRectForBoundsLineWidth(const QRectF& bounds, double lineWidth) const override;
    QRectF boundsOrderRect() const override;
    QList<HVRectObj> allResizeFlagRectsWithScale(double scale) const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
    QColor fillColor() const override;

protected:
    // The defaults, the points and the minimum width of a new line.
    void setUp(const QRectF& bounds, QPointF start, QPointF end);
};

// The line the arrow tool makes: an open arrow at its end.
class HVPDFAnnotationArrow : public SKPDFAnnotationLine {
public:
    using SKPDFAnnotationLine::SKPDFAnnotationLine;
    static std::shared_ptr<HVPDFAnnotationArrow> initWithBoundsStartPointEndPoint(const QRectF& bounds, QPointF start,
                                                                                  QPointF end);
    void setCommonProperty() override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
};
