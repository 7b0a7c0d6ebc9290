/*
 * Builds shapes as paths in points and paints them with their straight edges on device pixels. The
 * shape builders know nothing of the device, so one path can be kept and drawn at different
 * densities. Alignment comes late: fill, stroke and fillGradient pass the shape through
 * onPixelGrid, which reads the painter's transform at that moment, so scaling and flipping must be
 * set on the painter first. screen and framedScreen layer such calls, the later ones covering the
 * earlier.
 */
#include "ToolbarDrawing.h"

#include "foundation/GradientImages.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPolygonF>
#include <QTransform>
#include <cmath>

namespace ToolbarDrawing {

ShadowExtensions::Shadow glow() { return {QColor::fromRgbF(0, 0, 0, 1.0), 2, QPointF(0, 0)}; }
ShadowExtensions::Shadow drop() { return {QColor::fromRgbF(0, 0, 0, 0.5), 2, QPointF(0, -1)}; }
ShadowExtensions::Shadow softGlow() { return {QColor::fromRgbF(0, 0, 0, 0.8), 2, QPointF(0, 0)}; }

QColor templateColor(double alpha)
{
    QColor color = QGuiApplication::palette().color(QPalette::WindowText);
    // Replaces the palette colour's own alpha instead of scaling it.
    color.setAlphaF(float(alpha));
    return color;
}

void shadowed(QPainter& painter, const ShadowExtensions::Shadow& shadow, const Drawing& drawing)
{
    ShadowExtensions::drawWithShadow(painter, shadow, drawing);
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Callers don't repeat the first point; closing adds the last edge as a line element, so
    // onPixelGrid can see it too.
    path.closeSubpath();
    return path;
}

QPainterPath rectangle(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QPainterPath roundedRectangle(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath segment(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath mirroredAcross(const QPainterPath& path, double width)
{
    // x becomes width - x: across a width of 27, a point at 8.5 lands at 18.5.
    return QTransform(-1, 0, 0, 1, width, 0).map(path);
}

QPainterPath flippedAcross(const QPainterPath& path, double height)
{
    return QTransform(1, 0, 0, -1, 0, height).map(path);
}

namespace {

// A coordinate on the device's pixel grid: an edge onto a pixel boundary, the middle of a line
// `width` device pixels wide to where both its edges fall on boundaries.
double snapped(double value, double width)
{
    return std::round(value - width / 2) + width / 2;
}

} // namespace

QPainterPath onPixelGrid(const QPainter& painter, const QPainterPath& path, double strokeWidth)
{
    const QTransform toDevice = painter.deviceTransform();
    // Points are rounded in device pixels and mapped back, which needs an inverse; under a
    // rotation, level lines are no longer level on the device.
    if (toDevice.isRotating() || !toDevice.isInvertible())
        return path;
    const QTransform back = toDevice.inverted();
    const double widthX = strokeWidth * std::abs(toDevice.m11()), widthY = strokeWidth * std::abs(toDevice.m22());
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << toDevice.map(QPointF(path.elementAt(i)));
    // A point where a curve starts or ends stays, so that no curve is bent.
    const auto onCurve = [&](int i) {
        return path.elementAt(i).isCurveTo() || path.elementAt(i).type == QPainterPath::CurveToDataElement ||
               (i + 1 < path.elementCount() && path.elementAt(i + 1).isCurveTo());
    };
    // Tests and rounding read `points` while results go to `moved`, so a line already moved can't
    // make its neighbour look slanted.
    QList<QPointF> moved = points;
    for (int i = 1; i < path.elementCount(); ++i) {
        if (!path.elementAt(i).isLineTo() || onCurve(i - 1) || onCurve(i))
            continue;
        const QPointF from = points[i - 1], to = points[i];
        if (std::abs(from.y() - to.y()) < 1e-9) {
            moved[i - 1].setY(snapped(from.y(), widthY));
            moved[i].setY(snapped(to.y(), widthY));
        } else if (std::abs(from.x() - to.x()) < 1e-9) {
            moved[i - 1].setX(snapped(from.x(), widthX));
            moved[i].setX(snapped(to.x(), widthX));
        }
    }
    // The copy keeps the element types and the fill rule; only positions change.
    QPainterPath result = path;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF at = back.map(moved[i]);
        result.setElementPositionAt(i, at.x(), at.y());
    }
    return result;
}

QPointF onPixelGrid(const QPainter& painter, QPointF point)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.isRotating() || !toDevice.isInvertible())
        return point;
    const QPointF device = toDevice.map(point);
    return toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

void fill(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    painter.fillPath(onPixelGrid(painter, path), color);
}

void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width, Qt::PenCapStyle cap)
{
    painter.strokePath(onPixelGrid(painter, path, width), QPen(color, width, Qt::SolidLine, cap, Qt::MiterJoin));
}

void fillGradient(QPainter& painter, const QRectF& rect, const QColor& bottom, const QColor& top)
{
    const QRectF onGrid = onPixelGrid(painter, rectangle(rect)).boundingRect();
    BezierPathExtensions::fillPathVerticallyWithStartColorEndColor(BezierPath::bezierPathWithRect(onGrid), painter,
        bottom, top);
}

void screen(QPainter& painter, const QRectF& outer)
{
    fillGradient(painter, outer, QColor::fromRgbF(0, 0.337f, 0.814f), QColor::fromRgbF(0, 0.584f, 0.872f));
    fillGradient(painter, outer.adjusted(1, 1, -1, -1), QColor::fromRgbF(0, 0.431f, 0.891f),
        QColor::fromRgbF(0, 0.636f, 0.944f));
}

void framedScreen(QPainter& painter, bool dashed)
{
    const QRectF frame(6, 5, 15, 11);
    shadowed(painter, glow(), [&](QPainter& p) {
        if (dashed)
            fill(p, dashedFrame(frame, 2), Qt::white);
        else
            stroke(p, rectangle(frame), Qt::white, 2);
    });
    screen(painter, QRectF(7, 6, 13, 9));
}

QPainterPath dashedFrame(const QRectF& rect, double width)
{
    // A square at each corner, then as many dashes along each side as leave gaps of at least
    // one point, spread evenly.
    const QRectF outer = rect.adjusted(-width / 2, -width / 2, width / 2, width / 2);
    QPainterPath path;
    const auto dash = [&](double x, double y) { path.addRect(QRectF(x, y, width, width)); };
    const auto along = [&](double from, double to, const std::function<void(double)>& place) {
        const double span = to - from; // between the corner squares
        // n dashes need n * width + (n + 1) points with gaps of one, hence the division. For a 15
        // × 11 frame and width 2, the long span is 13: floor(12 / 3) = 4 dashes, gaps (13 - 8) / 5
        // = 1. The short span is 9: 2 dashes, gaps 5 / 3. The clamp to 0 keeps the divisor below
        // at 1 or more on very short sides.
        const int count = std::max(0, int(std::floor((span - 1) / (width + 1))));
        const double gap = (span - count * width) / (count + 1);
        for (int i = 0; i < count; ++i)
            place(from + gap + i * (width + gap));
    };
    dash(outer.left(), outer.top());
    dash(outer.right() - width, outer.top());
    dash(outer.left(), outer.bottom() - width);
    dash(outer.right() - width, outer.bottom() - width);
    along(outer.left() + width, outer.right() - width, [&](double x) {
        dash(x, outer.top());
        dash(x, outer.bottom() - width);
    });
    along(outer.top() + width, outer.bottom() - width, [&](double y) {
        dash(outer.left(), y);
        dash(outer.right() - width, y);
    });
    return path;
}

QPainterPath letter(const QRectF& box)
{
    const auto at = [&](double u, double v) { return QPointF(box.x() + u * box.width(), box.y() + v * box.height()); };
    // v runs from the feet at 0 to the top at 1. The notch between the legs ends at 0.22 and the
    // counter starts at 0.40, which leaves the crossbar between them.
    QPainterPath path = polygon({at(0, 0), at(0.27, 0), at(0.35, 0.22), at(0.65, 0.22), at(0.73, 0), at(1, 0),
        at(0.63, 1), at(0.37, 1)});
    path.addPath(polygon({at(0.418, 0.40), at(0.582, 0.40), at(0.5, 0.62)}));
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace ToolbarDrawing
