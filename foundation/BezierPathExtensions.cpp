/*
 * Line ends are worked out in a simple frame where the segment lies along the x axis, then moved
 * onto the real segment by one transform. The arrow and diamond builders share that route: measure
 * the segment, place the points, build the path, transform it. The remaining functions read or set
 * a path's dash, find where an element ends, and give a box with some area even for a flat path.
 */
#include "BezierPathExtensions.h"

#include <algorithm>
#include <cmath>

namespace BezierPathExtensions {

QPainterPath CGPath(const BezierPath& path)
{
    return path.toPainterPath();
}

std::optional<BezierPath> translationPathInRect(const BezierPath&, const QRectF&)
{
    return std::nullopt;
}

namespace {

// The segment's length, in single precision from single-precision differences.
double segmentLength(QPointF start, QPointF end)
{
    // Subtracting in double before rounding keeps the digits of a short segment far from the
    // origin.
    const float dx = float(end.x() - start.x());
    const float dy = float(end.y() - start.y());
    return std::hypot(dx, dy);
}

} // namespace

QTransform GetTransformWithStartAndEndLength(QPointF s, QPointF e, double length)
{
    // The length has to be non-zero and the same one used to place the points, so that (length, 0)
    // lands on the end point. From (10, 10) to (10, 30) with length 20, c is 0 and n is 1, and
    // (20, 0) maps to (10, 30).
    const double c = (e.x() - s.x()) / length;
    const double n = (e.y() - s.y()) / length;
    return QTransform(c, n, -n, c, s.x(), s.y());
}

BezierPath BezierPathWithArrowFromPointToPointHeadWidthHeadLengthClosed(QPointF start, QPointF end,
    double w, double h, bool closed)
{
    BezierPath path;
    const double length = segmentLength(start, end);
    if (length == 0)
        return path;
    QPointF p[3];
    // Asks for the open form even when closed, because the closed form writes just two points and
    // p[2] is needed below. The close element added later supplies the third side.
    GetAxisAlignedArrowPointsForLengthHeadWidthHeadLengthClosed(p, length, w, h, false);
    path.moveToPoint(p[0]);
    path.lineToPoint(p[1]);
    path.lineToPoint(p[2]);
    if (closed)
        path.closePath();
    path.transformUsingAffineTransform(GetTransformWithStartAndEndLength(start, end, length));
    return path;
}

BezierPath BezierPathWithDiamondFromPointToPointHeadWidthHeadLength(QPointF start, QPointF end, double w, double h)
{
    BezierPath path;
    const double length = segmentLength(start, end);
    if (length == 0)
        return path;
    QPointF p[4];
    GetAxisAlignedDiamondPointsForLengthHeadWidthHeadLength(p, length, w, h);
    path.moveToPoint(p[0]);
    for (int i = 1; i < 4; ++i)
        path.lineToPoint(p[i]);
    path.closePath();
    path.transformUsingAffineTransform(GetTransformWithStartAndEndLength(start, end, length));
    return path;
}

BezierPath ArrowPathFromAndEndLineWidthClosed(QPointF start, QPointF end, double lineWidth, bool closed)
{
    // For a segment from (0, 0) to (100, 0) and line width 2 the head is 6 by 6, with points (94,
    // 3), (100, 0) and (94, -3).
    return BezierPathWithArrowFromPointToPointHeadWidthHeadLengthClosed(start, end, 3 * lineWidth, 3 * lineWidth, closed);
}

BezierPath DiamondPathFromAndEndLineWidth(QPointF start, QPointF end, double lineWidth)
{
    return BezierPathWithDiamondFromPointToPointHeadWidthHeadLength(start, end, 3 * lineWidth, 3 * lineWidth);
}

int GetAxisAlignedArrowPointsForLengthHeadWidthHeadLengthClosed(QPointF points[3], double length,
    double w, double h, bool closed)
{
    // The head is not shortened to fit: with length 4 and h 6 its base lies at x = -2, behind the
    // start.
    points[0] = {length - h, w * 0.5};
    points[1] = {length, 0};
    if (closed)
        return 2;
    points[2] = {length - h, -w * 0.5};
    return 3;
}

void GetAxisAlignedDiamondPointsForLengthHeadWidthHeadLength(QPointF points[4], double length, double w, double h)
{
    points[0] = {length - h, 0};
    points[1] = {length - h + h * 0.5, w * 0.5};
    points[2] = {length, 0};
    points[3] = {length - h + h * 0.5, -w * 0.5};
}

QList<double> dashPattern(const BezierPath& path)
{
    return path.lineDash();
}

void setDashPattern(BezierPath& path, const QVariantList& pattern)
{
    QList<double> lengths;
    // A value that can't be converted to a number becomes a length of 0.
    for (const QVariant& v : pattern)
        lengths.append(v.toDouble());
    path.setLineDash(lengths, 0);
}

QPointF associatedPointForElementAtIndex(const BezierPath& path, int index)
{
    const BezierPath::Element& e = path.elementAtIndex(index);
    switch (e.type) {
    case BezierPath::CurveToElement:
        return e.points[2];
    case BezierPath::ClosePathElement:
        // The nearest move before the close begins its subpath; without one the answer is (0, 0).
        for (int i = index - 1; i >= 0; --i) {
            if (path.elementAtIndex(i).type == BezierPath::MoveToElement)
                return path.elementAtIndex(i).points[0];
        }
        return {};
    default:
        return e.points[0];
    }
}

QRectF nonEmptyBounds(const BezierPath& path)
{
    const QRectF b = path.bounds();
    if ((b.width() > 0 && b.height() > 0) || path.isEmpty())
        return b;
    // fmin and fmax ignore a NaN operand, so the first point replaces these starting values.
    double x0 = NAN, x1 = NAN, y0 = NAN, y1 = NAN;
    for (int i = 0; i < path.elementCount(); ++i) {
        // A close returns to its subpath's start, which is counted already.
        if (path.elementAtIndex(i).type == BezierPath::ClosePathElement)
            continue;
        const QPointF p = associatedPointForElementAtIndex(path, i);
        x0 = std::fmin(x0, p.x());
        x1 = std::fmax(x1, p.x());
        y0 = std::fmin(y0, p.y());
        y1 = std::fmax(y1, p.y());
    }
    // Both axes grow, including one that already had extent: a line from (0, 0) to (10, 0) gives x
    // -0.1, y -0.1, width 10.2, height 0.2.
    return QRectF(x0 - 0.1, y0 - 0.1, x1 - x0 + 0.2, y1 - y0 + 0.2);
}

} // namespace BezierPathExtensions
