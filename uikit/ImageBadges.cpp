/*
 * Composes new images by wrapping an existing one in a drawing callback that paints it and then a
 * badge over it; the third function paints a larger plus straight into a painter. Coordinates are
 * y up, so smaller y values are lower.
 */
#include "ImageBadges.h"

#include "ToolbarDrawing.h"

namespace ImageExtensions {

using namespace ToolbarDrawing;

namespace {

// A 27 × 19 image holding the image at `offset`, replacing what is under it, then `badge`.
ScalableImage badged(const ScalableImage& image, QPointF offset, Drawing badge)
{
    return ScalableImage({27, 19}, [image, offset, badge = std::move(badge)](QPainter& painter, const QRectF&) {
        image.draw(painter, QRectF(offset, image.size()), QPainter::CompositionMode_Source);
        badge(painter);
        return true;
    });
}

} // namespace

ScalableImage copyWithMenuBadge(const ScalableImage& image)
{
    return badged(image, {-2, 0}, [](QPainter& p) { fill(p, polygon({{23.5, 7}, {21, 10}, {26, 10}}), templateColor(1)); });
}

ScalableImage copyWithAddBadge(const ScalableImage& image)
{
    return badged(image, {0, 0}, [](QPainter& p) {
        // The two bars together span 17 to 23 across and 2 to 8 upwards, a plus 6 points each way.
        QPainterPath plus = rectangle({17, 4, 6, 2});
        plus.addRect(QRectF(19, 2, 2, 6));
        plus.setFillRule(Qt::WindingFill); // the bars fill where they cross
        shadowed(p, softGlow(), [&](QPainter& q) { fill(q, plus, Qt::white); });
    });
}

void drawAddBadgeAtPoint(QPainter& painter, QPointF point)
{
    // One outline of twelve corners, so the stroke draws no lines across the middle. From point
    // (0, 0) it spans 2.5 to 13.5 both ways; the halves make the 1-point edge at 2.5 cover 2 to 3.
    QPainterPath plus(point + QPointF(2.5, 6.5));
    for (const QPointF step : {QPointF(4, 0), QPointF(0, -4), QPointF(3, 0), QPointF(0, 4), QPointF(4, 0),
             QPointF(0, 3), QPointF(-4, 0), QPointF(0, 4), QPointF(-3, 0), QPointF(0, -4), QPointF(-4, 0)})
        plus.lineTo(plus.currentPosition() + step);
    plus.closeSubpath();
    painter.save();
    shadowed(painter, {QColor::fromRgbF(0, 0, 0, 0.5), 1, QPointF(0, 0)}, [&](QPainter& p) {
        fill(p, plus, Qt::white);
        stroke(p, plus, QColor::fromRgbF(0.257f, 0.351f, 0.553f), 1);
    });
    painter.restore();
}

} // namespace ImageExtensions
