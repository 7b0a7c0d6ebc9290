/*
 * Builds smooth free-hand strokes from successive points, and scales, hit-tests, measures and
 * draws them. Strokes are held relative to the top-left of the bounds, so drawing moves the
 * strokes onto the page while hit testing moves the point the other way. Code that walks a path
 * relies on how Qt stores a cubic: three elements in a row, the first and second control points
 * and then the end point. Stroke building counts on the same layout to find the previous segment.
 */
#include "SKPDFAnnotationInk.h"

#include "HVModelAnnotations.h"
#include "SKPDFAnnotationShapes.h"
#include "foundation/Geometry.h"

#include <cmath>

namespace {

QPointF endPointOf(const QPainterPath& path, int index)
{
    return path.elementAt(index); // a curve's data elements end with its end point
}

// The index of the element that starts element `index`'s segment (curves span three).
QList<int> segmentStarts(const QPainterPath& path)
{
    QList<int> starts;
    for (int i = 0; i < path.elementCount(); ++i) {
        starts.append(i);
        // Skips a curve's two data elements. A move and two cubics give the starts 0, 1 and 4,
        // which endIndex turns into the end points 0, 3 and 6.
        if (path.elementAt(i).isCurveTo())
            i += 2;
    }
    return starts;
}

// The end point of a segment: the last data element of a curve, or the element itself.
int endIndex(const QPainterPath& path, int start)
{
    return path.elementAt(start).isCurveTo() ? start + 2 : start;
}

QPointF cubicAt(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t)
{
    // The four weights sum to 1, so t = 0 gives p0 and t = 1 gives p1; at t = 0.5 they are 1/8,
    // 3/8, 3/8 and 1/8.
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

} // namespace

SKPDFAnnotationInk::SKPDFAnnotationInk(const PDFAnnotation::Source& source)
    : PDFAnnotationInk(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationInk> SKPDFAnnotationInk::initWithBounds(const QRectF& bounds)
{
    auto ink = HVNewAnnotationWithDefaults<SKPDFAnnotationInk>("Ink", bounds);
    // Compared as a float, so a width a rounding error below 0.5 counts as 0.5 and is left alone.
    if (ink && float(ink->lineWidth()) < 0.5f)
        ink->setLineWidth(0.5);
    return ink;
}

void SKPDFAnnotationInk::addPointToZaraNotesPath(QPointF p, QPainterPath& path)
{
    // Only the last two segments matter, found from the end so that a long stroke grows
    // in constant time per point.
    const int count = path.elementCount();
    if (count == 0) {
        path.moveTo(p);
        return;
    }
    if (count == 1) {
        path.lineTo(p);
        return;
    }
    // Index of the last segment's first element: with a move and one cubic, 4 - 3 = 1. The element
    // before it is always the end of the segment before.
    const int last = path.elementAt(count - 1).type == QPainterPath::CurveToDataElement ? count - 3 : count - 1;
    const QPointF a = path.elementAt(last - 1); // the end of the segment before the last
    const QPointF b = path.elementAt(count - 1);
    // The tangent at b runs parallel to the chord from a to p, which makes the two curves meet at
    // b without a corner.
    const QPointF diff = p - a;
    auto dot = [](QPointF u, QPointF v) { return u.x() * v.x() + u.y() * v.y(); };
    const double d0 = std::abs(dot(b - a, diff));
    const double d1 = std::abs(dot(p - b, diff));
    // Shares a third of the chord between the two sides of b by their length along it. For a = 0,
    // b = 3 and p = 9 on one axis, d0 = 27 and d1 = 54, so the control points land at 2 and 5.
    // When p equals a both are zero, and k = 0 puts the control points on b.
    const double k = d0 + d1 > 0 ? 1 / (3 * (d0 + d1)) : 0;
    const QPointF c = b - (d0 * k) * diff;
    if (path.elementAt(last).isCurveTo()) {
        // The last curve was added with its second control point on its own end; it can be bent
        // only now that the following point is known.
        path.setElementPositionAt(last + 1, c.x(), c.y());
    } else if (last == 1) {
        // The first segment is still a straight line, and an element's type can't be changed in
        // place, so the path is rebuilt with a cubic.
        QPainterPath rebuilt(a);
        rebuilt.cubicTo(a, c, b);
        path = rebuilt;
    }
    path.cubicTo(b + (d1 * k) * diff, p, p);
}

QVector<QPainterPath> SKPDFAnnotationInk::pagePaths() const
{
    QVector<QPainterPath> result = paths();
    const QPointF origin = bounds().topLeft();
    for (QPainterPath& path : result)
        path.translate(origin);
    return result;
}

void SKPDFAnnotationInk::updateResizedPathToNewBound(const QRectF& oldBounds, const QRectF& newBounds)
{
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(oldBounds.width() > 0) || !std::isfinite(newBounds.width() / oldBounds.width()))
        return;
    // Only the widths set the factor, so strokes keep their proportions whatever the new height
    // is: 100 to 150 scales by 1.5 and turns a border of 2 into 3. The bounds themselves are not
    // changed here.
    const double s = newBounds.width() / oldBounds.width();
    if (const auto border = this->border()) {
        PDFBorder scaled = *border;
        scaled.setLineWidth(border->lineWidth() * s);
        setBorder(scaled);
    }
    QVector<QPainterPath> strokes = paths();
    for (QPainterPath& stroke : strokes)
        stroke = QTransform::fromScale(s, s).map(stroke);
    setPaths(strokes);
}

QList<QList<QPointF>> SKPDFAnnotationInk::pointLists() const
{
    QList<QList<QPointF>> lists;
    for (const QPainterPath& path : paths()) {
        QList<QPointF> points;
        // Control points are dropped; each point is a segment's end, still relative to the bounds'
        // origin.
        for (int start : segmentStarts(path))
            points.append(endPointOf(path, endIndex(path, start)));
        lists.append(points);
    }
    return lists;
}

bool SKPDFAnnotationInk::hitTest(QPointF point) const
{
    if (!hitTestDefault(point))
        return false;
    // Thin strokes get at least 4 units of reach on either side; a stroke 12 wide gets 6.
    const double tol = std::max(4.0, lineWidth() / 2);
    const QPointF q = point - bounds().topLeft();
    auto grown = [tol](const QRectF& r) { return r.normalized().adjusted(-tol, -tol, tol, tol); };
    for (const QPainterPath& stroke : paths()) {
        if (!PointInRect(q, grown(stroke.boundingRect())))
            continue;
        QPointF previous;
        for (int i = 0; i < stroke.elementCount(); ++i) {
            const QPainterPath::Element e = stroke.elementAt(i);
            if (e.isMoveTo()) {
                previous = e;
            } else if (e.isCurveTo() && i + 2 < stroke.elementCount()) {
                const QPointF c1 = e, c2 = stroke.elementAt(i + 1), end = stroke.elementAt(i + 2);
                const QPointF corners[] = {previous, c1, c2, end};
                QPointF low = previous, high = previous;
                for (QPointF p : corners) {
                    low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
                    high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
                }
                // A cubic never leaves the box around its four points, so a miss here rules out
                // the curve without flattening it.
                if (PointInRect(q, grown(QRectF(low, high)))) {
                    // Flattened into 16 segments: well within a fraction of a unit at stroke sizes.
                    QPointF from = previous;
                    for (int step = 1; step <= 16; ++step) {
                        const QPointF to = cubicAt(previous, c1, c2, end, step / 16.0);
                        if (PointNearLineSegment(q, from, to, tol))
                            return true;
                        from = to;
                    }
                }
                previous = end;
                i += 2;
            } else {
                if (PointNearLineSegment(q, previous, e, tol))
                    return true;
                previous = e;
            }
        }
    }
    return false;
}

QRectF SKPDFAnnotationInk::displayRectForBoundsLineWidth(const QRectF& b, double w) const
{
    // Grows by the whole line width, at least 1, so each stroke's rectangle has a size and a null
    // e can only mean that there were no strokes.
    const double grow = std::max(1.0, w);
    QRectF e;
    for (const QPainterPath& stroke : paths()) {
        const QRectF r = stroke.boundingRect().adjusted(-grow, -grow, grow, grow);
        e = e.isNull() ? r : e.united(r);
    }
    if (e.isNull())
        return b;
    e.translate(b.topLeft());
    // Rounded outwards after the move to page coordinates, so a left edge at 8.3 becomes 8 and no
    // partly covered unit is cut off.
    const QRectF integral(QPointF(std::floor(e.left()), std::floor(e.top())),
                          QPointF(std::ceil(e.right()), std::ceil(e.bottom())));
    return b.united(integral);
}

QList<HVRectObj> SKPDFAnnotationInk::allResizeFlagRectsWithScale(double s) const
{
    return cornerRectsWithScale(s);
}

bool SKPDFAnnotationInk::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    QPainterPath joined;
    for (const QPainterPath& path : pagePaths())
        joined.addPath(path);
    const QColor color = this->color();
    // Having nothing to draw still counts as success; false is returned only for a null canvas.
    // Both early returns come before save, which keeps save and restore paired.
    if (!color.isValid() || joined.isEmpty())
        return true;
    canvas->save();
    canvas->setStrokeColor(color);
    canvas->setLineCap(BezierPath::RoundLineCapStyle);
    canvas->setLineJoin(BezierPath::RoundLineJoinStyle);
    canvas->setLineWidth(lineWidth());
    HVApplyBorderDash(*canvas, *this, true);
    canvas->strokePath(joined);
    canvas->restore();
    return true;
}

ScalableImage SKPDFAnnotationInk::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed(isSignature() ? "tb_anno_signature" : "tb_anno_draw", color());
}
