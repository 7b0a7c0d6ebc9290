/*
 * Tests, moves, clips and aligns rectangles and points, and converts integer points to and from
 * text. The functions work on their arguments alone and return new values. Larger y counts as the
 * top, although Qt's own names call the smaller y the top.
 */
#include "Geometry.h"

#include "foundation/Scanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// The minimum edges belong to the rectangle and the maximum edges do not, so a point on the border
// of two adjoining rectangles is in just one of them.
bool PointInRect(QPointF p, const QRectF& r)
{
    return p.x() >= minX(r) && p.x() < maxX(r) && p.y() >= minY(r) && p.y() < maxY(r);
}

// Negative amounts enlarge the rectangle, as the handle test below uses. The size is not kept from
// going negative.
QRectF InsetRect(const QRectF& r, double dx, double dy)
{
    return QRectF(r.x() + dx, r.y() + dy, r.width() - 2 * dx, r.height() - 2 * dy);
}

QPointF ConstrainPointInRect(QPointF p, const QRectF& b)
{
    if (p.x() < minX(b))
        p.setX(minX(b));
    else if (p.x() > maxX(b))
        p.setX(maxX(b));
    if (p.y() < minY(b))
        p.setY(minY(b));
    else if (p.y() > maxY(b))
        p.setY(maxY(b));
    return p;
}

QRectF ConstrainRectInRect(QRectF r, const QRectF& b)
{
    // Shrinking comes before moving, so that afterwards both edges can fit. A span from 90 to 120
    // within 0 to 100 keeps its width of 30 and moves to 70.
    if (r.width() > b.width())
        r.setWidth(b.width());
    if (r.height() > b.height())
        r.setHeight(b.height());
    if (minX(b) > r.x())
        r.moveLeft(minX(b));
    else if (maxX(r) > maxX(b))
        r.moveLeft(maxX(b) - r.width());
    if (minY(b) > r.y())
        r.moveTop(minY(b));
    else if (maxY(r) > maxY(b))
        r.moveTop(maxY(b) - r.height());
    return r;
}

QRectF ClipRectInRect(const QRectF& r, const QRectF& b)
{
    // fmin/fmax take the other operand when one is not a number.
    const double left = std::fmin(std::fmax(minX(r), minX(b)), maxX(b));
    // Rectangles that do not meet give a size of zero on the nearer edge of the bounds: 0 to 10
    // clipped to 20 to 30 gives left 20 and right 20.
    const double right = std::fmax(std::fmin(maxX(r), maxX(b)), minX(b));
    const double bottom = std::fmin(std::fmax(minY(r), minY(b)), maxY(b));
    const double top = std::fmax(std::fmin(maxY(r), maxY(b)), minY(b));
    return QRectF(left, bottom, right - left, top - bottom);
}

QRectF CenterRectVertically(const QRectF& r, double height, double offset, bool flipped)
{
    double y = r.y() + (r.height() - height) * 0.5;
    // Both branches round down on screen and move up by the offset. A height of 10 in 21 from y 0
    // starts at 5.5, which becomes 5 + offset, or 6 - offset when flipped.
    y = flipped ? std::ceil(y) - offset : std::floor(y) + offset;
    return QRectF(r.x(), y, r.width(), height);
}

bool PointNearLineSegment(QPointF p, QPointF a, QPointF b, double d)
{
    if (p.x() < std::min(a.x(), b.x()) - d || p.y() < std::min(a.y(), b.y()) - d
        || p.x() > std::max(a.x(), b.x()) + d || p.y() > std::max(a.y(), b.y()) + d)
        return false;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double cross = (p.x() - a.x()) * dy - (p.y() - a.y()) * dx;
    // Compares squares to avoid a root and a division. For (0,0) to (10,0), the point (5,2) and d
    // 3, the cross product is -20, and 900 > 400 means near. The box test above is what limits the
    // endless line to the segment.
    return (dy * dy + dx * dx) * d * d > cross * cross;
}

unsigned ResizeHandleForPointInRect(QPointF p, const QRectF& r, double s)
{
    if (!PointInRect(p, InsetRect(r, -s, -s)))
        return 0;
    const struct {
        double x, y;
        unsigned mask;
    } handles[] = {
        {maxX(r), minY(r), MaxXEdgeMask | MinYEdgeMask},
        {maxX(r), maxY(r), MaxXEdgeMask | MaxYEdgeMask},
        {minX(r), minY(r), MinXEdgeMask | MinYEdgeMask},
        {minX(r), maxY(r), MinXEdgeMask | MaxYEdgeMask},
        {maxX(r), r.y() + r.height() * 0.5, MaxXEdgeMask},
        {r.x() + r.width() * 0.5, minY(r), MinYEdgeMask},
        {r.x() + r.width() * 0.5, maxY(r), MaxYEdgeMask},
        {minX(r), r.y() + r.height() * 0.5, MinXEdgeMask},
    };
    // The first hit wins, and corners stand before edges in the table, so they take precedence
    // where the squares of a small rectangle overlap.
    for (const auto& h : handles) {
        if (PointInRect(p, QRectF(h.x - s, h.y - s, 2 * s, 2 * s)))
            return h.mask;
    }
    return 0;
}

QRectF ScaleAndAlignRectInRect(const QRectF& content, const QRectF& bounds, int scaling, int alignment)
{
    if (scaling == 1)
        return bounds;
    QRectF result;
    QSizeF placed = content.size();
    if (scaling == 2) {
        result.setSize(placed);
    } else if (scaling == 0) {
        // The smaller ratio makes both sides fit: content of 200 by 100 in bounds of 100 by 100
        // gives 0.5, hence 100 by 50. The content must not have a zero side.
        const float f = float(std::min(bounds.width() / content.width(), bounds.height() / content.height()));
        placed = content.size() * double(f);
        result.setSize(placed);
    }
    const double bx = bounds.x(), by = bounds.y();
    const double dw = bounds.width() - placed.width(), dh = bounds.height() - placed.height();
    const double left = bx, centreX = bx + dw * 0.5, right = bx + dw;
    const double bottom = by, centreY = by + dh * 0.5, top = by + dh;
    const QPointF origins[] = {
        {centreX, centreY}, {centreX, top}, {left, top}, {right, top}, {left, centreY},
        {centreX, bottom}, {left, bottom}, {right, bottom}, {right, centreY},
    };
    // Other alignment values leave the origin at (0,0).
    if (alignment >= 0 && alignment <= 8)
        result.moveTopLeft(origins[alignment]);
    return result;
}

QString StringFromCIntegerPoint(CIntegerPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x).arg(p.y);
}

CIntegerPoint CIntegerPointFromString(const QString& text)
{
    Scanner scanner(text);
    CIntegerPoint point;
    // The order matters, as each scan continues where the previous one stopped; the first failure
    // skips the rest and throws.
    if (!scanner.scanInteger(&point.x) || !scanner.scanLiteral(u',') || !scanner.scanInteger(&point.y))
        throw std::invalid_argument("Could not scan CIntegerPoint");
    return point;
}
