/*
 * Creates lines and arrows between two points, fits rectangles around them, finds which end was
 * grabbed, and draws the segment with its end shapes. The end points are stored relative to the
 * top-left of the bounds, so incoming page points are shifted by that origin, and drawing and
 * handles use the origin-added points. Creation runs through setUp, which applies the defaults
 * before the geometry; the arrow class changes those defaults and its thumbnail and inherits the
 * rest.
 */
#include "SKPDFAnnotationLine.h"

#include "HVModelAnnotations.h"
#include "SKPDFAnnotationShapes.h"
#include "SKPDFPage.h"
#include "foundation/BezierPathExtensions.h"
#include "foundation/Geometry.h"

#include <cmath>

SKPDFAnnotationLine::SKPDFAnnotationLine(const PDFAnnotation::Source& source)
    : PDFAnnotationLine(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationLine> SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(const QRectF& bounds,
                                                                                           QPointF start, QPointF end)
{
    auto line = HVCreateAnnotation<SKPDFAnnotationLine>("Line", bounds);
    if (line)
        line->setUp(bounds, start, end);
    return line;
}

void SKPDFAnnotationLine::setUp(const QRectF& bounds, QPointF start, QPointF end)
{
    // Called here and not in a constructor, so the virtual call reaches the arrow's override. The
    // width check below comes after it and sees the width the defaults left.
    setCommonProperty();
    // With bounds at (100, 50), a start at (110, 60) is stored as (10, 10).
    setStartPoint(start - bounds.topLeft());
    setEndPoint(end - bounds.topLeft());
    if (float(lineWidth()) < 0.5f)
        setLineWidth(0.5);
}

QRectF SKPDFAnnotationLine::BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(
    QPointF start, QPointF end, double lineWidth, PDFLineStyle startStyle, PDFLineStyle endStyle)
{
    QRectF r(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::abs(end.x() - start.x()),
             std::abs(end.y() - start.y()));
    // End shapes reach out further than the line, so any end style triples the margin. From (10,
    // 20) to (50, 20) at width 2, a plain line gets 44 by 4 from (8, 18), and one with an end
    // style 52 by 12 from (4, 14). The margin also gives a level line a height.
    const double grow = startStyle == kPDFLineStyleNone && endStyle == kPDFLineStyleNone ? lineWidth : 3 * lineWidth;
    return r.adjusted(-grow, -grow, grow, grow);
}

QRectF SKPDFAnnotationLine::boundsToFitStartPointEndPoint(QPointF start, QPointF end) const
{
    return BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(start, end, lineWidth(), startLineStyle(),
                                                                           endLineStyle());
}

unsigned SKPDFAnnotationLine::lineResizeStyle(QPointF point) const
{
    const QPointF q = point - bounds().topLeft();
    // The grab area reaches 10 units to each side of an end, whatever the line width. The start is
    // tested first, so it wins where the two squares overlap on a short line.
    auto square = [](QPointF c) { return QRectF(c.x() - 10, c.y() - 10, 20, 20); };
    if (PointInRect(q, square(startPoint())))
        return 1;
    if (PointInRect(q, square(endPoint())))
        return 2;
    return 0;
}

void SKPDFAnnotationLine::setCommonProperty()
{
    // The base defaults go first; the interior colour and end styles then replace whatever they
    // set.
    HVAnnotation::setCommonProperty();
    setInteriorColor(HVAnnotation::ReadColor());
    setStartLineStyle(kPDFLineStyleNone);
    setEndLineStyle(kPDFLineStyleNone);
}

bool SKPDFAnnotationLine::hitTest(QPointF point) const
{
    if (!shouldDisplay())
        return false;
    // Distance to the segment alone decides, so a click in an empty corner of a slanted line's
    // bounds misses. The reach is 4 units, or half the line width once that is larger.
    const double tolerance = std::max(4.0, lineWidth() / 2);
    return PointNearLineSegment(point - bounds().topLeft(), startPoint(), endPoint(), tolerance);
}

QRectF SKPDFAnnotationLine::displayRectForBoundsLineWidth(const QRectF& b, double w) const
{
    const double d = std::ceil(std::max(2.0, 2 * w));
    QRectF r = b.adjusted(-d, -d, d, d);
    // A side shorter than 3 * d is widened once more, which gives flat or steep lines room for
    // their end shapes. At width 2, d is 4, and bounds of 100 by 6 become 108 by 22: the height
    // grows by 8 at each edge, the width by 4.
    if (b.width() < 3 * d)
        r.adjust(-d, 0, d, 0);
    if (b.height() < 3 * d)
        r.adjust(0, -d, 0, d);
    return r;
}

QRectF SKPDFAnnotationLine::boundsOrderRect() const
{
    // The earlier of the two ends in reading order.
    const double d = std::ceil(std::max(4.0, 4 * lineWidth()));
    const QRectF a(startPointAddedOrigin() - QPointF(d / 2, d / 2), QSizeF(d, d));
    const QRectF b(endPointAddedOrigin() - QPointF(d / 2, d / 2), QSizeF(d, d));
    const PDFPageRef page = this->page();
    // Without a page there is no order to compare, so the start stands for the line; it also wins
    // a tie below.
    if (!page)
        return a;
    return SKPDFPage::sortOrderForBounds(*page, b) < SKPDFPage::sortOrderForBounds(*page, a) ? b : a;
}

QList<HVRectObj> SKPDFAnnotationLine::allResizeFlagRectsWithScale(double scale) const
{
    // Dividing by the scale keeps a handle the same size on screen: at scale 2 it covers 5 page
    // units.
    const double size = 10 / scale;
    QList<HVRectObj> handles;
    for (QPointF p : {startPointAddedOrigin(), endPointAddedOrigin()})
        handles.append(HVRectObjMake(HVLineEndpointArea, p.x() - size / 2, p.y() - size / 2, size, size));
    return handles;
}

bool SKPDFAnnotationLine::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    const QColor color = this->color();
    const double w = lineWidth();
    canvas->save();
    // The inner state holds the line's dash, caps and joins and is dropped before the ends are
    // drawn; the outer one restores the caller's state.
    canvas->save();
    if (color.isValid())
        canvas->setStrokeColor(color);
    canvas->setLineCap(BezierPath::RoundLineCapStyle);
    canvas->setLineJoin(BezierPath::RoundLineJoinStyle);
    canvas->setLineWidth(w);
    HVApplyBorderDash(*canvas, *this);
    const QPointF s = startPointAddedOrigin(), e = endPointAddedOrigin();
    // An invalid colour leaves out the segment, but the ends are still drawn and may show their
    // interior colour.
    if (color.isValid()) {
        QPainterPath segment(s);
        segment.lineTo(e);
        canvas->strokePath(segment);
    }
    canvas->restore(); // the ends are drawn without the dash
    // The far end is passed first and the end being drawn second, so a shape at the start points
    // away from the line, just as one at the end does. The rectangle is centred on the end and
    // twice the line width across, 6 by 6 at width 3.
    drawStyleInRectStartEndLineWidthInContext(startLineStyle(), QRectF(s.x() - w, s.y() - w, 2 * w, 2 * w), e, s, w,
                                              *canvas);
    drawStyleInRectStartEndLineWidthInContext(endLineStyle(), QRectF(e.x() - w, e.y() - w, 2 * w, 2 * w), s, e, w,
                                              *canvas);
    canvas->restore();
    return true;
}

void SKPDFAnnotationLine::drawStyleInRectStartEndLineWidthInContext(PDFLineStyle style, const QRectF& rect,
                                                                    QPointF start, QPointF end, double,
                                                                    HVCanvas& canvas) const
{
    QPainterPath path;
    bool fill = true;
    // Square and circle fill the given rectangle; diamond and arrows are built from the direction
    // between the two points and ignore it.
    switch (style) {
    case kPDFLineStyleSquare:
        path.addRect(rect);
        break;
    case kPDFLineStyleCircle:
        path.addEllipse(rect);
        break;
    case kPDFLineStyleDiamond:
        path = BezierPathExtensions::CGPath(BezierPathExtensions::DiamondPathFromAndEndLineWidth(start, end, lineWidth()));
        break;
    case kPDFLineStyleOpenArrow:
        path = BezierPathExtensions::CGPath(BezierPathExtensions::ArrowPathFromAndEndLineWidthClosed(start, end, lineWidth(), false));
        fill = false;
        break;
    case kPDFLineStyleClosedArrow:
        path = BezierPathExtensions::CGPath(BezierPathExtensions::ArrowPathFromAndEndLineWidthClosed(start, end, lineWidth(), true));
        break;
    default:
        // Leaves before save, so no end style means no change to the canvas.
        return;
    }
    canvas.save();
    canvas.setLineJoin(BezierPath::MiterLineJoinStyle);
    canvas.setLineCap(BezierPath::ButtLineCapStyle);
    canvas.setLineWidth(lineWidth());
    const QColor interior = interiorColor();
    // Filled before it is stroked, so the outline stays whole on top. An open arrow is never
    // filled, as its path has no closed inside.
    if (fill && HVIsVisible(interior)) {
        canvas.setFillColor(interior);
        canvas.fillPath(path);
    }
    const QColor color = this->color();
    if (color.isValid()) {
        canvas.setStrokeColor(color);
        canvas.strokePath(path);
    }
    canvas.restore();
}

ScalableImage SKPDFAnnotationLine::thumbnailImageWithSize(QSizeF) const
{
    // An arrowhead at either end is enough for the arrow picture; the other end styles show the
    // plain line.
    auto arrow = [](PDFLineStyle s) { return s == kPDFLineStyleOpenArrow || s == kPDFLineStyleClosedArrow; };
    return HVTintedImageNamed(arrow(startLineStyle()) || arrow(endLineStyle()) ? "tb_anno_arrow"
                                                                               : "tb_anno_straight line",
                              color());
}

QColor SKPDFAnnotationLine::fillColor() const
{
    return HVFillColorOf(interiorColor());
}

std::shared_ptr<HVPDFAnnotationArrow> HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(const QRectF& bounds,
                                                                                             QPointF start,
                                                                                             QPointF end)
{
    auto arrow = HVCreateAnnotation<HVPDFAnnotationArrow>("Line", bounds);
    if (arrow)
        arrow->setUp(bounds, start, end);
    return arrow;
}

void HVPDFAnnotationArrow::setCommonProperty()
{
    SKPDFAnnotationLine::setCommonProperty();
    setInteriorColor(HVAnnotation::ReadColor());
    setStartLineStyle(kPDFLineStyleNone);
    // Must follow the base call, which sets both ends to none.
    setEndLineStyle(kPDFLineStyleOpenArrow);
}

ScalableImage HVPDFAnnotationArrow::thumbnailImageWithSize(QSizeF) const
{
    // The arrow picture stays even if the end styles are changed later, unlike in the base class,
    // which looks at them.
    return HVTintedImageNamed("tb_anno_arrow", color());
}
