#pragma once
// Rectangles and ovals: a shape inscribed in the bounds, outlined in the colour with the
// border and filled with the interior colour when there is one.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

class SKPDFAnnotationSquare : public PDFAnnotationSquare, public HVAnnotation {
public:
    explicit SKPDFAnnotationSquare(const PDFAnnotation::Source& source);
    // A new rectangle with the stored defaults.
    static std::shared_ptr<SKPDFAnnotationSquare> initWithBounds(const QRectF& bounds);

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    bool hitTest(QPointF point) const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawSquarePathWithRectLineWidthInContext(const QRectF& rect, double width, HVCanvas& canvas) const;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
    QColor fillColor() const override;
};

class SKPDFAnnotationCircle : public PDFAnnotationCircle, public HVAnnotation {
public:
    explicit SKPDFAnnotationCircle(const PDFAnnotation::Source& source);
    static std::shared_ptr<SKPDFAnnotationCircle> initWithBounds(const QRectF& bounds);

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    bool hitTest(QPointF point) const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawCirclePathWithRectLineWidthInContext(const QRectF& rect, double width, HVCanvas& canvas) const;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
    QColor fillColor() const override;
};

// Shared by the kinds that draw themselves: the stroke of a border, dashed when its style
// is dashed and it has a pattern (then with butt caps).
void HVApplyBorderDash(HVCanvas& canvas, const HVAnnotation& annotation, bool anyStyle = false);
// An application image tinted with a colour: the list thumbnails of the kinds.
ScalableImage HVTintedImageNamed(const QString& name, const QColor& tint);
// The fill colour the kinds with an interior colour answer: that colour, or clear.
inline QColor HVFillColorOf(const QColor& interior)
{
    return interior.isValid() ? interior : QColor(Qt::transparent);
}
// A colour that is present and not fully transparent.
inline bool HVIsVisible(const QColor& color)
{
    return color.isValid() && color.alpha() > 0;
}
