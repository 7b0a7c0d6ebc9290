/*
 * Paths are built by appending elements to a list, and that one list then serves measuring,
 * transforming and drawing. Nothing is cached: bounds walks the elements anew on each call, and
 * fill, stroke and addClip each convert them to a fresh QPainterPath through toPainterPath. Width,
 * dash, cap and join are kept beside the elements and come into play in stroke, which turns them
 * into a QPen. The width that new paths start with is a single value shared by the whole program.
 */
#include "BezierPath.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Read once by the constructor, so a change reaches paths made later and leaves existing ones as
// they are.
double defaultWidth = 1.0;

// Adds the extrema of one coordinate of the cubic p0..p3 (t in (0, 1)) to lo and hi.
void cubicExtrema(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // A third of the cubic's derivative is a·t² + b·t + c, and its roots are the turning points.
    // For 0, 1, 1, 0 this gives a = 0, b = -2, c = 1, so t = 0.5 and the extreme is 0.75, although
    // the control points reach 1.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto consider = [&](double t) {
        // The curve's ends, t = 0 and t = 1, are left out here; bounds adds end points itself.
        if (t > 0 && t < 1) {
            const double u = 1 - t;
            const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // With a near zero the derivative is a straight line, and dividing by 2a would blow up. If b
    // vanishes too, the slope is constant and there is no turning point.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    // No real root means the coordinate runs in one direction throughout, so the ends suffice.
    if (disc < 0)
        return;
    const double root = std::sqrt(disc);
    consider((-b + root) / (2 * a));
    consider((-b - root) / (2 * a));
}

} // namespace

BezierPath::BezierPath()
    : m_lineWidth(defaultWidth)
{
}

BezierPath BezierPath::bezierPathWithRect(const QRectF& r)
{
    BezierPath path;
    path.moveToPoint(r.topLeft());
    path.lineToPoint({r.x() + r.width(), r.y()});
    path.lineToPoint({r.x() + r.width(), r.y() + r.height()});
    path.lineToPoint({r.x(), r.y() + r.height()});
    path.closePath();
    return path;
}

double BezierPath::defaultLineWidth() { return defaultWidth; }
void BezierPath::setDefaultLineWidth(double width) { defaultWidth = width; }

void BezierPath::moveToPoint(QPointF p) { m_elements.append(Element{MoveToElement, {p}}); }
void BezierPath::lineToPoint(QPointF p) { m_elements.append(Element{LineToElement, {p}}); }
// The end point comes first as an argument but is stored last, in points[2].
void BezierPath::curveToPoint(QPointF end, QPointF c1, QPointF c2) { m_elements.append(Element{CurveToElement, {c1, c2, end}}); }
void BezierPath::closePath() { m_elements.append(Element{ClosePathElement, {}}); }
void BezierPath::removeAllPoints() { m_elements.clear(); }

void BezierPath::appendArc(QPointF center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // The sweep is moved by whole turns until its sign fits the direction. Counter-clockwise from
    // 270 to 0 starts as -270 and becomes 90; clockwise from 0 to 90 becomes -270. A sweep that
    // already has the right sign is kept, so 0 to 720 runs round twice.
    double sweep = endAngle - startAngle;
    if (!clockwise && sweep < 0)
        sweep += 360 * std::ceil(-sweep / 360);
    else if (clockwise && sweep > 0)
        sweep -= 360 * std::ceil(sweep / 360);
    const auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return QPointF(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    };
    const QPointF first = at(startAngle);
    // The line is added even when the current point already lies on the arc's start, so it counts
    // in the element indices.
    if (isEmpty())
        moveToPoint(first);
    else
        lineToPoint(first);
    // One cubic per quarter turn or less.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / 90 - 1e-9)));
    // The 1e-9 taken off above keeps rounding noise from splitting an exact quarter turn in two,
    // and a zero sweep still yields one piece.
    const double step = sweep / pieces;
    // Handle length for a circular arc, 4/3 · tan(step/4) · radius, about 0.5523 · radius for a
    // quarter turn. A clockwise step is negative, which makes k negative and turns the handles
    // round.
    const double k = 4.0 / 3.0 * std::tan(step * std::numbers::pi / 720) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = (startAngle + i * step) * std::numbers::pi / 180;
        const double a1 = (startAngle + (i + 1) * step) * std::numbers::pi / 180;
        const QPointF p0 = at(startAngle + i * step), p1 = at(startAngle + (i + 1) * step);
        const QPointF c1 = p0 + QPointF(-std::sin(a0), std::cos(a0)) * k;
        const QPointF c2 = p1 - QPointF(-std::sin(a1), std::cos(a1)) * k;
        curveToPoint(p1, c1, c2);
    }
}

QRectF BezierPath::bounds() const
{
    if (m_elements.isEmpty())
        return {};
    // The box starts inside out, so the first point added sets all four sides.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    auto add = [&](QPointF p) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    };
    QPointF current;
    for (const Element& e : m_elements) {
        switch (e.type) {
        case MoveToElement:
        case LineToElement:
            add(e.points[0]);
            current = e.points[0];
            break;
        case CurveToElement:
            // The curve's start was added with the preceding element; what remains is its end and
            // any bulge between the two.
            add(e.points[2]);
            cubicExtrema(current.x(), e.points[0].x(), e.points[1].x(), e.points[2].x(), x0, x1);
            cubicExtrema(current.y(), e.points[0].y(), e.points[1].y(), e.points[2].y(), y0, y1);
            current = e.points[2];
            break;
        case ClosePathElement:
            break;
        }
    }
    // Still inside out when the path holds nothing but close elements.
    if (x0 > x1)
        return {};
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

void BezierPath::setLineDash(const QList<double>& lengths, double phase)
{
    m_dash = lengths;
    m_dashPhase = phase;
}

void BezierPath::transformUsingAffineTransform(const QTransform& t)
{
    // Only points are mapped: line width and dash lengths keep their values under a scaling
    // transform.
    for (Element& e : m_elements) {
        for (QPointF& p : e.points)
            p = t.map(p);
    }
}

QPainterPath BezierPath::toPainterPath() const
{
    QPainterPath path;
    path.setFillRule(m_windingRule == EvenOddWindingRule ? Qt::OddEvenFill : Qt::WindingFill);
    for (const Element& e : m_elements) {
        switch (e.type) {
        case MoveToElement: path.moveTo(e.points[0]); break;
        case LineToElement: path.lineTo(e.points[0]); break;
        case CurveToElement: path.cubicTo(e.points[0], e.points[1], e.points[2]); break;
        case ClosePathElement: path.closeSubpath(); break;
        }
    }
    return path;
}

void BezierPath::fill(QPainter& painter) const
{
    painter.fillPath(toPainterPath(), painter.brush());
}

void BezierPath::stroke(QPainter& painter) const
{
    // Only the brush is taken from the painter's pen; its width, style, cap and join are ignored.
    QPen pen(painter.pen().brush(), m_lineWidth);
    pen.setCapStyle(m_lineCap == RoundLineCapStyle ? Qt::RoundCap : m_lineCap == SquareLineCapStyle ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(m_lineJoin == RoundLineJoinStyle ? Qt::RoundJoin : m_lineJoin == BevelLineJoinStyle ? Qt::BevelJoin : Qt::MiterJoin);
    if (!m_dash.isEmpty()) {
        // QPen measures dashes in line widths; a width of 0 is drawn one unit wide.
        const double unit = m_lineWidth > 0 ? m_lineWidth : 1.0;
        // At width 2, dashes of 6 and 4 points become 3 and 2, and a phase of 3 becomes 1.5.
        QList<qreal> pattern;
        for (double length : m_dash)
            pattern.append(length / unit);
        if (pattern.size() % 2)
            pattern.append(pattern); // an odd count repeats, dash and gap swapping
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_dashPhase / unit);
    }
    painter.strokePath(toPainterPath(), pen);
}

void BezierPath::addClip(QPainter& painter) const
{
    // Successive calls narrow the clip, which stays on the painter until the caller restores it.
    // Without a clip there is nothing to intersect, so the path becomes the clip.
    painter.setClipPath(toPainterPath(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}
