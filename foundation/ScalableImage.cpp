/*
 * Chooses or makes a bitmap for a wanted pixel density and paints it. draw works out the density
 * from the painter and the target, gets an image from bitmap and paints that. A handler goes
 * before held bitmaps, and its result is not stored in the object, so bitmap asks for a new
 * rendering each time.
 */
#include "ScalableImage.h"

#include "ImageExtensions.h"

#include <cmath>

ScalableImage::ScalableImage(QSizeF size, DrawingHandler handler)
    : m_size(size), m_handler(std::move(handler))
{
}

ScalableImage::ScalableImage(QSizeF size, QList<QImage> representations)
    : m_size(size), m_representations(std::move(representations))
{
}

ScalableImage ScalableImage::fromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return ScalableImage(image.deviceIndependentSize(), QList<QImage>{image});
}

QImage ScalableImage::bitmap(double scale) const
{
    if (m_handler)
        return BitmapImageRepExtensions::renderBitmap(m_size, scale, m_handler, false);
    if (m_representations.isEmpty())
        return {};
    // With ratios 1, 2 and 3, scale 1.5 takes the 2 and scale 4 falls through to the second loop,
    // which takes the 3.
    const QImage* best = nullptr;
    for (const QImage& rep : m_representations) {
        const double dpr = rep.devicePixelRatio();
        if (dpr >= scale && (!best || dpr < best->devicePixelRatio()))
            best = &rep;
    }
    if (!best) {
        for (const QImage& rep : m_representations) {
            if (!best || rep.devicePixelRatio() > best->devicePixelRatio())
                best = &rep;
        }
    }
    const QSize pixels(int(m_size.width() * scale), int(m_size.height() * scale));
    if (best->size() == pixels)
        return *best;
    QImage result = best->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(scale);
    return result;
}

// The determinant is the area scale, so its root is the length scale: doubling both axes gives 4,
// then 2. A mirrored painter has a negative determinant, hence abs.
double ScalableImage::pixelsPerPoint(const QPainter& painter)
{
    // The combined transform holds the device's pixel ratio already.
    return std::sqrt(std::abs(painter.combinedTransform().determinant()));
}

void ScalableImage::draw(QPainter& painter, const QRectF& target, QPainter::CompositionMode mode, double opacity) const
{
    // The divisions below need a size that is not empty.
    if (isNull() || m_size.isEmpty() || target.isEmpty())
        return;
    const double perPoint = pixelsPerPoint(painter);
    // The axis that needs more density decides. The result is rounded up to quarters, 1.3 to 1.5,
    // and held between 0.25 and 16, which bounds the bitmap at high zoom.
    const double scale = std::max(perPoint * target.width() / m_size.width(), perPoint * target.height() / m_size.height());
    const QImage image = bitmap(std::clamp(std::ceil(scale * 4) / 4, 0.25, 16.0));
    painter.save();
    painter.setCompositionMode(mode);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (painter.worldTransform().m22() < 0) {
        // A y-up painter: flip about the target's middle so the image stays upright.
        painter.translate(0, 2 * target.y() + target.height());
        // With the translation this maps y to 2 * top + height - y: for top 10 and height 20, the
        // edges 10 and 30 change places.
        painter.scale(1, -1);
    }
    painter.drawImage(target, image);
    painter.restore();
}
