/*
 * Draws an image, or a part of it, into a rectangle, optionally reversed about the rectangle's own
 * centre lines. The mirroring and flipping overloads end in one routine, which adds the reversal
 * to the painter's transform and hands over to drawPart; that picks the pixels and sets them
 * upright. Whether the painter is y-up has to be read before the reversal is added. The painter's
 * state is saved and restored around both steps.
 */
#include "MirroredDrawing.h"

#include <algorithm>
#include <cmath>

namespace ImageExtensions {

namespace {

// Draws the part of the image upright for a painter that is y-up or not, whatever transform
// is added on top of that afterwards (ScalableImage::draw would undo a flip).
void drawPart(const ScalableImage& image, QPainter& painter, bool yUp, const QRectF& rect, const QRectF& fromRect,
    QPainter::CompositionMode operation, double fraction)
{
    const QSizeF size = image.size();
    const QRectF from = fromRect.isEmpty() ? QRectF(QPointF(0, 0), size) : fromRect;
    const double perPoint = ScalableImage::pixelsPerPoint(painter);
    const double scale = std::max(perPoint * rect.width() / from.width(), perPoint * rect.height() / from.height());
    // The axis that needs more pixels decides the density, rounded up to quarter steps and held
    // between 0.25 and 16: 100 points drawn 130 wide at 2 pixels per point need 2.6 and get 2.75.
    const QImage bitmap = image.bitmap(std::clamp(std::ceil(scale * 4) / 4, 0.25, 16.0));
    const double s = bitmap.devicePixelRatio();
    // Bitmap rows count down from the top: in an image 50 points high, a part at y 10 and 20 high
    // starts 20 points from the top.
    const QRectF source(from.x() * s, (size.height() - from.bottom()) * s, from.width() * s, from.height() * s);
    painter.save();
    painter.setCompositionMode(operation);
    painter.setOpacity(painter.opacity() * fraction);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (yUp) {
        // Maps the rectangle onto itself upside down: with y 10 and height 20, the edges 10 and 30
        // change places.
        painter.translate(0, 2 * rect.y() + rect.height());
        painter.scale(1, -1);
    }
    painter.drawImage(rect, bitmap, source);
    painter.restore();
}

bool isYUp(const QPainter& painter) { return painter.worldTransform().m22() < 0; }

} // namespace

void drawInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    const QRectF& fromRect, QPainter::CompositionMode operation, double fraction)
{
    // drawPart divides by the size of the part and has no check of its own.
    if (image.isNull() || image.size().isEmpty() || rect.isEmpty())
        return;
    if (fromRect.isEmpty())
        image.draw(painter, rect, operation, fraction);
    else
        drawPart(image, painter, isYUp(painter), rect, fromRect, operation, fraction);
}

void drawMirroredAndFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter,
    bool mirrored, bool flipped, const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation,
    double fraction)
{
    if (!mirrored && !flipped) {
        drawInRectFromRectOperationFraction(image, painter, rect, fromRect, operation, fraction);
        return;
    }
    if (image.isNull() || image.size().isEmpty() || rect.isEmpty())
        return;
    // Read now, since the flip below changes the sign that isYUp looks at.
    const bool yUp = isYUp(painter);
    painter.save();
    // Turns about the rectangle's middle: with x 10 and width 30, mirroring sends x to 50 - x, so
    // 10 and 40 swap.
    painter.translate(mirrored ? rect.x() + rect.width() : 0, flipped ? rect.y() + rect.height() : 0);
    painter.scale(mirrored ? -1 : 1, flipped ? -1 : 1);
    painter.translate(mirrored ? -rect.x() : 0, flipped ? -rect.y() : 0);
    drawPart(image, painter, yUp, rect, fromRect, operation, fraction);
    painter.restore();
}

void drawMirroredAndFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter,
    bool flipped, const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation, double fraction)
{
    drawMirroredAndFlippedInRectFromRectOperationFraction(image, painter, true, flipped, rect, fromRect, operation,
        fraction);
}

void drawFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    const QRectF& fromRect, QPainter::CompositionMode operation, double fraction)
{
    drawMirroredAndFlippedInRectFromRectOperationFraction(image, painter, false, true, rect, fromRect, operation,
        fraction);
}

void drawFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, bool flipped,
    const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation, double fraction)
{
    drawMirroredAndFlippedInRectFromRectOperationFraction(image, painter, false, flipped, rect, fromRect, operation,
        fraction);
}

} // namespace ImageExtensions
