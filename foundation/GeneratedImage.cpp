/*
 * Turns a stored drawing function into bitmaps and paints them. Drawing and rendering by scale
 * both end in the overload that takes a pixel size, which guarantees a bitmap of that size.
 */
#include "GeneratedImage.h"

#include "ScalableImage.h"

#include <cmath>
#include <limits>

GeneratedImage::GeneratedImage(Renderer renderer, QRectF extent)
    : m_renderer(std::move(renderer)), m_extent(extent)
{
}

QRectF GeneratedImage::infiniteExtent()
{
    // A quarter of the largest double keeps the width and the far edges finite.
    const double big = std::numeric_limits<double>::max() / 4;
    return QRectF(-big, -big, 2 * big, 2 * big);
}

QImage GeneratedImage::render(const QRectF& rect, double scale) const
{
    const QSize pixels(std::max(1, int(std::lround(rect.width() * scale))), std::max(1, int(std::lround(rect.height() * scale))));
    QImage image = render(rect, pixels);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage GeneratedImage::render(const QRectF& rect, QSize pixels) const
{
    QImage image;
    if (m_renderer)
        image = m_renderer(rect, pixels);
    // A missing or wrongly sized result is replaced by a transparent one.
    if (image.isNull() || image.size() != pixels) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    image.setDevicePixelRatio(1);
    return image;
}

void GeneratedImage::draw(QPainter& painter, const QRectF& rect) const
{
    if (isNull() || rect.isEmpty())
        return;
    // The limits bound the bitmap's density under extreme painter scales.
    const QImage bitmap = render(rect, std::clamp(ScalableImage::pixelsPerPoint(painter), 0.25, 16.0));
    ScalableImage(rect.size(), QList<QImage>{bitmap}).draw(painter, rect);
}
