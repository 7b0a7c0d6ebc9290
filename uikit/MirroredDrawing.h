#pragma once
// Drawing an image reversed left to right (mirrored) and/or upside down (flipped) in place,
// inside its destination rectangle. The source rectangle is in the image's points, y up; an
// empty one stands for the whole image.

#include "foundation/ScalableImage.h"

namespace ImageExtensions {

// The part `fromRect` of the image drawn into `rect`.
void drawInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    const QRectF& fromRect, QPainter::CompositionMode operation, double fraction);
void drawMirroredAndFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter,
    bool mirrored, bool flipped, const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation,
    double fraction);
// Mirrored, flipped as `flipped` says.
void drawMirroredAndFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter,
    bool flipped, const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation, double fraction);
// Not mirrored; flipped, or as `flipped` says.
void drawFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    const QRectF& fromRect, QPainter::CompositionMode operation, double fraction);
void drawFlippedInRectFromRectOperationFraction(const ScalableImage& image, QPainter& painter, bool flipped,
    const QRectF& rect, const QRectF& fromRect, QPainter::CompositionMode operation, double fraction);

} // namespace ImageExtensions
