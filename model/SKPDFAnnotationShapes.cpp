/*
 * Draws and hit-tests rectangles and ovals, and holds the dash and tinting helpers that other
 * annotation kinds use too. Both shapes pass through drawShape(), which takes colour and dash from
 * the annotation, while the rectangle, width and interior colour come from the caller. Whether the
 * interior is visible decides both the filling and the hit area: a filled shape is hit anywhere
 * inside, an unfilled one only near its outline.
 */
#include "SKPDFAnnotationShapes.h"

#include "HVModelAnnotations.h"
#include "foundation/Geometry.h"
#include "foundation/ApplicationImages.h"
#include "foundation/ImageExtensions.h"

// With anyStyle the pattern applies whatever the border style is. A missing or empty pattern
// leaves the line and its caps as they were.
void HVApplyBorderDash(HVCanvas& canvas, const HVAnnotation& annotation, bool anyStyle)
{
    const std::optional<QVector<double>> pattern = annotation.dashPattern();
    if ((anyStyle || annotation.borderStyle() == kPDFBorderStyleDashed) && pattern && !pattern->isEmpty()) {
        canvas.setLineDash(*pattern, 0);
        // Round or square caps would lengthen each dash by the line width and eat into the gaps.
        // Callers that want other caps must set them after this call.
        canvas.setLineCap(BezierPath::ButtLineCapStyle);
    }
}

ScalableImage HVTintedImageNamed(const QString& name, const QColor& tint)
{
    // An unknown image comes back null and untinted; an invalid tint is passed on as no tint at
    // all.
    const ScalableImage image = ImageExtensions::imageNamed(name);
    if (image.isNull())
        return image;
    return ImageExtensions::imageWithTintColor(image, tint.isValid() ? std::optional<QColor>(tint) : std::nullopt);
}

namespace {

// Both shapes take the stored interior colour; a clear one means no fill, so the file
// says "no interior colour" rather than an invisible one.
QColor storedInterior()
{
    const QColor color = HVAnnotation::ReadInteriorColor();
    return HVIsVisible(color) ? color : QColor();
}

// The shape drawing of both kinds: fill the inset rectangle or its ellipse, then stroke it.
void drawShape(const HVAnnotation& annotation, const QColor& interior, const QRectF& rect, double width,
               bool ellipse, HVCanvas& canvas)
{
    canvas.save();
    // A stroke straddles its path, so insetting by half the width puts its outer edge on the
    // rectangle: width 4 in 100 by 50 gives a path of 96 by 46.
    const QRectF s = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    if (ellipse)
        path.addEllipse(s);
    else
        path.addRect(s);
    canvas.setLineWidth(width);
    canvas.setLineCap(BezierPath::RoundLineCapStyle);
    canvas.setLineJoin(ellipse ? BezierPath::RoundLineJoinStyle : BezierPath::MiterLineJoinStyle);
    // The fill goes first so that the stroke covers its edge.
    if (HVIsVisible(interior)) {
        canvas.setFillColor(interior);
        canvas.fillPath(path);
    }
    const QColor color = annotation.annotation().color();
    // Without a valid colour there is no outline, but the fill above remains.
    if (color.isValid()) {
        // Must follow the round cap set above, so that the butt caps of a dashed border win.
        HVApplyBorderDash(canvas, annotation);
        canvas.setStrokeColor(color);
        canvas.strokePath(path);
    }
    canvas.restore();
}

} // namespace

SKPDFAnnotationSquare::SKPDFAnnotationSquare(const PDFAnnotation::Source& source)
    : PDFAnnotationSquare(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationSquare> SKPDFAnnotationSquare::initWithBounds(const QRectF& bounds)
{
    return HVNewAnnotationWithDefaults<SKPDFAnnotationSquare>("Square", bounds);
}

void SKPDFAnnotationSquare::setCommonProperty()
{
    HVAnnotation::setCommonProperty();
    setInteriorColor(storedInterior());
}

bool SKPDFAnnotationSquare::hitTest(QPointF p) const
{
    if (!shouldDisplay())
        return false;
    const QRectF b = bounds();
    if (HVIsVisible(interiorColor()))
        return PointInRect(p, b);
    // An unfilled rectangle is hit in a band at least 4 units deep, so thin lines can still be
    // picked. With line width 1 and bounds 100 by 50 at the origin, (3, 20) hits and (10, 20)
    // misses.
    const double t = std::max(4.0, lineWidth());
    return PointInRect(p, b) && !PointInRect(p, b.adjusted(t, t, -t, -t));
}

bool SKPDFAnnotationSquare::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    drawSquarePathWithRectLineWidthInContext(bounds(), lineWidth(), *canvas);
    return true;
}

// Takes rectangle and width as arguments, so the shape can be drawn at a size other than its own
// bounds.
void SKPDFAnnotationSquare::drawSquarePathWithRectLineWidthInContext(const QRectF& rect, double width,
                                                                     HVCanvas& canvas) const
{
    drawShape(*this, interiorColor(), rect, width, false, canvas);
}

ScalableImage SKPDFAnnotationSquare::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed("tb_anno_Rectangle", color());
}

QColor SKPDFAnnotationSquare::fillColor() const
{
    return HVFillColorOf(interiorColor());
}

SKPDFAnnotationCircle::SKPDFAnnotationCircle(const PDFAnnotation::Source& source)
    : PDFAnnotationCircle(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationCircle> SKPDFAnnotationCircle::initWithBounds(const QRectF& bounds)
{
    return HVNewAnnotationWithDefaults<SKPDFAnnotationCircle>("Circle", bounds);
}

void SKPDFAnnotationCircle::setCommonProperty()
{
    HVAnnotation::setCommonProperty();
    setInteriorColor(storedInterior());
}

bool SKPDFAnnotationCircle::hitTest(QPointF p) const
{
    if (!shouldDisplay())
        return false;
    const QRectF b = bounds();
    const QPointF d = p - b.center();
    // Tests the point against an ellipse of full width w and height h around the centre; a sum of
    // 1 lies exactly on the curve and counts as inside.
    auto inside = [&](double w, double h) {
        const double u = 2 * d.x() / w, v = 2 * d.y() / h;
        return u * u + v * v <= 1;
    };
    if (HVIsVisible(interiorColor()))
        return inside(b.width(), b.height());
    // t is taken off the full width and height, so the band is t / 2 deep on each side. With line
    // width 3 and bounds 100 by 60, t is 6 and the inner ellipse 94 by 54: a point 48 right of the
    // centre hits, one 40 right misses.
    const double t = std::max(4.0, 2 * lineWidth());
    return !inside(b.width() - t, b.height() - t) && inside(b.width(), b.height());
}

bool SKPDFAnnotationCircle::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    drawCirclePathWithRectLineWidthInContext(bounds(), lineWidth(), *canvas);
    return true;
}

void SKPDFAnnotationCircle::drawCirclePathWithRectLineWidthInContext(const QRectF& rect, double width,
                                                                     HVCanvas& canvas) const
{
    drawShape(*this, interiorColor(), rect, width, true, canvas);
}

ScalableImage SKPDFAnnotationCircle::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed("tb_anno_ellipse", color());
}

// Answers transparent rather than an invalid colour when there is no interior, so callers get a
// valid colour either way.
QColor SKPDFAnnotationCircle::fillColor() const
{
    return HVFillColorOf(interiorColor());
}
