/*
 * Ready-made outlines are built as BezierPath values and handed back, filled or stroked. The
 * rounded rectangles share one builder that takes the set of corners to round, and both stars
 * share another; the public functions mostly just choose the variant. The coordinates assume y-up
 * space, and outlines made of arcs run counter-clockwise, relying on appendArc to draw the
 * straight edge from one arc to the next. Plain stroke functions use a new path's default width,
 * centred on the outline, so half of it falls outside.
 */
#include "BezierPathExtensions.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace BezierPathExtensions {

namespace {

// Selects both the limit on the radius and the order in which the outline is drawn.
enum class Corners { All, Left, Right, Top, Bottom };

BezierPath roundRect(const QRectF& rect, double radius, Corners corners)
{
    // The radius is worked out in single precision.
    const float r = float(radius), w = float(rect.width()), h = float(rect.height());
    // The limit depends on how many arcs share a side. For a rectangle 10 wide and 40 high with
    // radius 30, All gives 5, Left and Right give 10 (two arcs in the height, one across the
    // width), and Top and Bottom give 5.
    float rho = 0;
    switch (corners) {
    case Corners::All: rho = std::min(r, 0.5f * std::min(w, h)); break;
    case Corners::Left:
    case Corners::Right: rho = std::min({r, 0.5f * h, w}); break;
    case Corners::Top:
    case Corners::Bottom: rho = std::min({r, 0.5f * w, h}); break;
    }
    // Written as a negation so that a NaN radius also ends up as the plain rectangle, as does a
    // rectangle without width or height.
    if (!(rho > 0))
        return BezierPath::bezierPathWithRect(rect);
    const double x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height(), p = rho;
    BezierPath path;
    switch (corners) {
    case Corners::All:
        // This is where the first arc begins, so the line appendArc adds there has no length.
        path.moveToPoint({x, y + p});
        path.appendArc({x + p, y + p}, p, 180, 270);
        path.appendArc({x + W - p, y + p}, p, 270, 360);
        path.appendArc({x + W - p, y + H - p}, p, 0, 90);
        path.appendArc({x + p, y + H - p}, p, 90, 180);
        break;
    // Starts on the square side and draws it upwards; the top edge comes from the first arc's
    // joining line and the bottom edge from the close. The other one-sided cases follow the same
    // scheme, turned.
    case Corners::Left:
        path.moveToPoint({x + W, y});
        path.lineToPoint({x + W, y + H});
        path.appendArc({x + p, y + H - p}, p, 90, 180);
        path.appendArc({x + p, y + p}, p, 180, 270);
        break;
    case Corners::Right:
        path.moveToPoint({x, y + H});
        path.lineToPoint({x, y});
        path.appendArc({x + W - p, y + p}, p, 270, 360);
        path.appendArc({x + W - p, y + H - p}, p, 0, 90);
        break;
    case Corners::Top:
        path.moveToPoint({x, y});
        path.lineToPoint({x + W, y});
        path.appendArc({x + W - p, y + H - p}, p, 0, 90);
        path.appendArc({x + p, y + H - p}, p, 90, 180);
        break;
    case Corners::Bottom:
        path.moveToPoint({x + W, y + H});
        path.lineToPoint({x, y + H});
        path.appendArc({x + p, y + p}, p, 180, 270);
        path.appendArc({x + W - p, y + p}, p, 270, 360);
        break;
    }
    path.closePath();
    return path;
}

BezierPath star(const QRectF& rect, bool inverted)
{
    // The tips lie on the ellipse inscribed in the rectangle, so a rectangle that isn't square
    // stretches the star.
    const double cx = rect.x() + rect.width() * 0.5, cy = rect.y() + rect.height() * 0.5;
    const double a = rect.width() * 0.5, b = rect.height() * 0.5;
    BezierPath path;
    path.moveToPoint({cx, inverted ? rect.y() : rect.y() + rect.height()});
    for (int k = 1; k <= 4; ++k) {
        // Each step turns 144 degrees, passing over one tip, which makes the edges cross. In a 100
        // by 100 rectangle at the origin the upright star goes from (50, 100) to about (79.4,
        // 9.5), then (2.4, 65.5). The lines wind twice round the middle, so the default non-zero
        // rule fills it; even-odd would leave it open.
        const double theta = k * 4 * std::numbers::pi / 5;
        if (inverted)
            path.lineToPoint({cx + a * std::sin(float(theta)), cy - b * std::cos(float(theta))});
        else
            path.lineToPoint({cx + a * std::sin(theta), cy + b * std::cos(theta)});
    }
    path.closePath();
    return path;
}

} // namespace

BezierPath bezierPathWithRoundRectInRectRadius(const QRectF& r, double radius) { return roundRect(r, radius, Corners::All); }
BezierPath bezierPathWithLeftRoundRectInRectRadius(const QRectF& r, double radius) { return roundRect(r, radius, Corners::Left); }
BezierPath bezierPathWithRightRoundRectInRectRadius(const QRectF& r, double radius) { return roundRect(r, radius, Corners::Right); }
BezierPath bezierPathWithTopRoundRectInRectRadius(const QRectF& r, double radius) { return roundRect(r, radius, Corners::Top); }
BezierPath bezierPathWithBottomRoundRectInRectRadius(const QRectF& r, double radius) { return roundRect(r, radius, Corners::Bottom); }

void fillRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::All).fill(p); }
void fillLeftRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Left).fill(p); }
void fillRightRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Right).fill(p); }
void fillTopRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Top).fill(p); }
void fillBottomRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Bottom).fill(p); }
void strokeRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::All).stroke(p); }
void strokeLeftRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Left).stroke(p); }
void strokeRightRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Right).stroke(p); }
void strokeTopRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Top).stroke(p); }
void strokeBottomRoundRectInRectRadius(QPainter& p, const QRectF& r, double radius) { roundRect(r, radius, Corners::Bottom).stroke(p); }

void drawHighlightInRectRadiusLineWidthColor(QPainter& painter, const QRectF& rect, double radius,
    double lineWidth, const QColor& color)
{
    // A stroke lies half on each side of its path, so the inset keeps it within the rectangle:
    // with width 4, a side at 0 moves to 2 and the stroke covers 0 to 4.
    BezierPath path = bezierPathWithRoundRectInRectRadius(
        rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2), radius);
    path.setLineWidth(lineWidth);
    painter.save();
    QColor fill = color, stroke = color;
    // The fixed alphas replace the colour's own alpha instead of scaling it.
    fill.setAlphaF(0.2f);
    stroke.setAlphaF(0.8f);
    painter.setBrush(fill);
    painter.setPen(stroke);
    // The stroke goes on top of the fill, and its inner half overlaps it, so that half comes out
    // slightly denser.
    path.fill(painter);
    path.stroke(painter);
    painter.restore();
}

BezierPath bezierPathWithHorizontalOvalAroundRect(const QRectF& r)
{
    // The half-discs lie outside the rectangle. One of 100 by 20 at the origin has rho 10 and
    // yields a shape from x = -10 to x = 110.
    const double rho = r.height() * 0.5;
    BezierPath path;
    path.moveToPoint({r.x(), r.y() + r.height()});
    path.appendArc({r.x(), r.y() + rho}, rho, 90, 270);
    // Starting at -90 puts the joining line along the bottom edge; the close then draws the top
    // edge.
    path.appendArc({r.x() + r.width(), r.y() + rho}, rho, -90, 90);
    path.closePath();
    return path;
}

void fillHorizontalOvalAroundRect(QPainter& p, const QRectF& r) { bezierPathWithHorizontalOvalAroundRect(r).fill(p); }
void strokeHorizontalOvalAroundRect(QPainter& p, const QRectF& r) { bezierPathWithHorizontalOvalAroundRect(r).stroke(p); }

BezierPath bezierPathWithStarInRect(const QRectF& r) { return star(r, false); }
BezierPath bezierPathWithInvertedStarInRect(const QRectF& r) { return star(r, true); }
void fillStarInRect(QPainter& p, const QRectF& r) { star(r, false).fill(p); }
void fillInvertedStarInRect(QPainter& p, const QRectF& r) { star(r, true).fill(p); }

} // namespace BezierPathExtensions
