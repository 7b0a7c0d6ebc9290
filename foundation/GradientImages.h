#pragma once
// Gradient, constant-colour, mask-blend, blur and crop images, and fills of a path with them.
// Colours are straight (not premultiplied) RGBA; points and rectangles are y-up.

#include "BezierPath.h"
#include "GeneratedImage.h"

#include <QColor>

class QPainter;

namespace CIColorExtensions {

// Red, green and blue all `level`, alpha 1.
QColor colorWithWhite(double level);
// The colour as RGB; (0, 0, 0, 0) for an invalid colour.
QColor colorWithNSColor(const QColor& color);
QColor clearColor();

} // namespace CIColorExtensions

namespace CIImageExtensions {

GeneratedImage imageWithConstantColor(const QColor& color);
// From the first colour at `from` to the second at `to`, each held beyond its point; the
// rectangle is not used.
GeneratedImage imageInRectWithLinearGradientFromPointToPointFromColorToColor(const QRectF& rect, QPointF from,
    QPointF to, const QColor& fromColor, const QColor& toColor);
// Left to right across the rectangle; bottom to top.
GeneratedImage imageInRectWithHorizontalGradientFromColorToColor(const QRectF& rect, const QColor& fromColor, const QColor& toColor);
GeneratedImage imageInRectWithVerticalGradientFromColorToColor(const QRectF& rect, const QColor& fromColor, const QColor& toColor);
// From the first colour at the centre to the second, falling off as a Gaussian whose standard
// deviation is a third of the radius.
GeneratedImage imageWithGaussianGradientWithCenterRadiusFromColorToColor(QPointF center, double radius,
    const QColor& fromColor, const QColor& toColor);
// A horizontal gradient over a vertical one, showing through a Gaussian spot at the top (or
// bottom) middle; and the like with the directions swapped, or a constant colour over a
// gradient through a gradient mask.
GeneratedImage imageInRectWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(
    const QRectF& rect, const QColor& fromColor, const QColor& toColor, bool atTop, const QColor& verticalFrom,
    const QColor& verticalTo);
GeneratedImage imageInRectWithVerticalGradientFromColorToColorBlendedAtRightOfHorizontalGradientFromColorToColor(
    const QRectF& rect, const QColor& fromColor, const QColor& toColor, bool atRight, const QColor& horizontalFrom,
    const QColor& horizontalTo);
GeneratedImage imageInRectWithColorBlendedAtRightOfVerticalGradientFromColorToColor(const QRectF& rect,
    const QColor& color, bool atRight, const QColor& fromColor, const QColor& toColor);
GeneratedImage imageInRectWithColorBlendedAtTopOfHorizontalGradientFromColorToColor(const QRectF& rect,
    const QColor& color, bool atTop, const QColor& fromColor, const QColor& toColor);

// The image where the mask is white, the background where it is black.
GeneratedImage blendedImageWithBackgroundUsingMask(const GeneratedImage& image, const GeneratedImage& background,
    const GeneratedImage& mask);
// Blurred with a Gaussian of standard deviation `radius`.
GeneratedImage blurredImageWithBlurRadius(const GeneratedImage& image, double radius);
// The part `rect` of the image, moved to start at the origin.
GeneratedImage croppedImageWithRect(const GeneratedImage& image, const QRectF& rect);

} // namespace CIImageExtensions

namespace BezierPathExtensions {

// Fill the path, clipped to it under a saved painter state, with a gradient over its bounds:
// bottom to top when vertical, else left to right.
void fillPathVerticallyWithStartColorEndColor(const BezierPath& path, QPainter& painter, bool vertical,
    const QColor& startColor, const QColor& endColor);
void fillPathVerticallyWithStartColorEndColor(const BezierPath& path, QPainter& painter, const QColor& startColor,
    const QColor& endColor);
// The same with the composite images of CIImageExtensions over the path's bounds.
void fillPathWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(const BezierPath& path,
    QPainter& painter, const QColor& fromColor, const QColor& toColor, bool atTop, const QColor& verticalFrom,
    const QColor& verticalTo);
void fillPathWithVerticalGradientFromColorToColorBlendedAtRightOfHorizontalGradientFromColorToColor(const BezierPath& path,
    QPainter& painter, const QColor& fromColor, const QColor& toColor, bool atRight, const QColor& horizontalFrom,
    const QColor& horizontalTo);
void fillPathWithColorBlendedAtRightOfVerticalGradientFromColorToColor(const BezierPath& path, QPainter& painter,
    const QColor& color, bool atRight, const QColor& fromColor, const QColor& toColor);

} // namespace BezierPathExtensions
