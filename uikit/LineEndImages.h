#pragma once
// The line-end images of the annotation inspector's style buttons: a square, a circle and a
// diamond stroked at 75 % opacity in the palette's text colour (black on a light palette),
// nothing filled, drawn at any density.

#include "foundation/ScalableImage.h"

namespace ImageExtensions {

// The image's own bounds stroked 2 points wide, so the inner 1 point of the frame shows.
ScalableImage SquareImageWithSize(QSizeF size);
// A 1-point circle touching a 1-point margin.
ScalableImage CircleImageWithSize(QSizeF size);
// A 1-point diamond through the middle of each edge.
ScalableImage DiamondImageWithSize(QSizeF size);
// An image of the rectangle's size: the circle of CircleImageWithSize, or the rectangle itself,
// origin included, stroked 2 points wide in the image's coordinates.
ScalableImage ImageInRectCircle(const QRectF& rect, bool circle);

} // namespace ImageExtensions
