#pragma once
// Reading the pixels of drawn images by their place in points, y up as the images are drawn.

#include "foundation/ImageExtensions.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace ImagePixels {

// The pixel of the bitmap under the point (x, y), y up, in points of the bitmap's density.
inline QColor at(const QImage& bitmap, QPointF point)
{
    const double s = bitmap.devicePixelRatio();
    const int x = std::clamp(int(std::floor(point.x() * s)), 0, bitmap.width() - 1);
    const int y = std::clamp(int(std::floor(bitmap.height() - point.y() * s)), 0, bitmap.height() - 1);
    return bitmap.pixelColor(x, y);
}

inline bool isWhite(const QColor& c) { return c.alpha() > 240 && c.red() > 235 && c.green() > 235 && c.blue() > 235; }
inline bool isBlack(const QColor& c) { return c.alpha() > 240 && c.red() < 20 && c.green() < 20 && c.blue() < 20; }

// An image of `size` filled with `color`.
inline ScalableImage solid(const QColor& color, QSizeF size)
{
    return ImageExtensions::imageWithSizeDrawingHandler(size, [color](QPainter& painter, const QRectF& r) {
        painter.fillRect(r, color);
        return true;
    });
}

} // namespace ImagePixels
