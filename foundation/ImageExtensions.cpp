/*
 * Draws images into bitmaps in y-up points, casts soft shadows, and derives tinted, masked,
 * cropped, rounded and fitted images as well as JPEG and PNG data. renderBitmap is the core of the
 * bitmap side: it holds the thread's shadow scale at the bitmap's scale while the handler runs, so
 * shadows meant to follow the density must be created inside that handler. Tinting, rounding and
 * fitting only wrap the source in a new handler and paint later. Masking and encoding need pixels
 * at once and get them through CGImage.
 */
#include "ImageExtensions.h"

#include "BoxBlur.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainterPath>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

// The shadow scale belongs to the thread that draws (the main thread in practice).
thread_local double shadowScale = 1.0;

QImage emptyBitmap(QSize pixels, double scale)
{
    // An empty size gives a null image, on which the calls below do nothing, so renderBitmap can
    // test for it afterwards.
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    bitmap.setColorSpace(QColorSpace::SRgb);
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

// A painter on `bitmap` whose units are the points of `size`, y up.
void beginPoints(QPainter& painter, QImage& bitmap, QSizeF size)
{
    painter.begin(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The device pixel ratio already scales by it; the rest maps points onto whole pixels.
    const double dpr = bitmap.devicePixelRatio();
    // The pixel size was truncated, so the points are squeezed to fill it exactly: 10.5 points at
    // scale 1 give 10 pixels and a factor of 10 / 10.5, about 0.952. An empty side keeps 1 to
    // avoid dividing by zero.
    const double sx = size.width() > 0 ? bitmap.width() / dpr / size.width() : 1;
    const double sy = size.height() > 0 ? bitmap.height() / dpr / size.height() : 1;
    // Moving to the bottom edge before flipping puts y = 0 on the bottom row and y = size.height()
    // at the top.
    painter.translate(0, bitmap.height() / dpr);
    painter.scale(sx, -sy);
}

} // namespace

namespace BitmapImageRepExtensions {

QImage renderBitmap(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler, bool shadowScaled)
{
    QImage bitmap = emptyBitmap(QSize(int(size.width() * scale), int(size.height() * scale)), scale);
    if (bitmap.isNull())
        return bitmap;
    QPainter painter;
    beginPoints(painter, bitmap, size);
    // Has to come before the handler runs, because shadows take the scale at the moment they are
    // created.
    if (shadowScaled)
        shadowScale = scale;
    if (handler)
        handler(painter, QRectF(QPointF(0, 0), size));
    if (shadowScaled)
        shadowScale = 1.0;
    painter.end();
    return bitmap;
}

QImage imageRepWithSizeScaleDrawingHandler(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler)
{
    return renderBitmap(size, scale, handler, true);
}

void clear(QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    // bits() detaches shared pixel data first, so other copies of this QImage keep their contents.
    std::fill_n(bitmap.bits(), bitmap.sizeInBytes(), 0);
}

} // namespace BitmapImageRepExtensions

namespace ShadowExtensions {

double currentScale() { return shadowScale; }
void setCurrentScale(double scale) { shadowScale = scale; }

Shadow shadowWithColorBlurRadiusOffset(const QColor& color, double blurRadius, QSizeF offset)
{
    // The scale is baked in here: blur 3 created while the scale is 2 is stored as 6, and later
    // changes of the scale do not touch it.
    return {color, blurRadius * shadowScale, QPointF(offset.width() * shadowScale, offset.height() * shadowScale)};
}

Shadow shadowWithColorBlurRadiusYOffset(const QColor& color, double blurRadius, double yOffset)
{
    return shadowWithColorBlurRadiusOffset(color, blurRadius, QSizeF(0, yOffset));
}

// Runs the drawing once into a transparent layer as large as the device, turns the layer's alpha
// into a blurred shadow, then paints shadow and layer. The layer's painter takes over only render
// hints, transform, pen and brush; the caller's clip and opacity act when the two finished images
// are painted.
void drawWithShadow(QPainter& painter, const Shadow& shadow, const std::function<void(QPainter&)>& drawing)
{
    QPaintDevice* device = painter.device();
    if (!device || !drawing)
        return;
    const double dpr = device->devicePixelRatioF();
    // Images and pixmaps report their size in pixels, other devices in logical units that still
    // need the ratio: 101 units at 1.5 become 152 pixels.
    const bool pixelSized = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    const QSize pixels = pixelSized ? QSize(device->width(), device->height())
                                    : QSize(int(std::ceil(device->width() * dpr)), int(std::ceil(device->height() * dpr)));
    QImage layer = emptyBitmap(pixels, dpr);
    const QTransform toPixels = painter.deviceTransform();
    {
        // The inner block ends this painter before the layer's pixels are read below.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        // toPixels already contains the device pixel ratio and the layer's painter applies it
        // again, so it is divided out once here.
        layerPainter.setTransform(toPixels * QTransform::fromScale(1 / dpr, 1 / dpr));
        layerPainter.setPen(painter.pen());
        layerPainter.setBrush(painter.brush());
        drawing(layerPainter);
    }
    // The shadow: the layer's coverage, blurred, in the shadow's colour.
    const double unit = std::sqrt(std::abs(toPixels.determinant()));
    // Subtracting the mapped origin leaves only scale, rotation and flip. Under scale (2, -2) an
    // offset of (0, -3) becomes (0, 6), which is downwards in pixels.
    const QPointF offset = toPixels.map(shadow.offset) - toPixels.map(QPointF(0, 0));
    const int w = layer.width(), h = layer.height();
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = float(qAlpha(row[x])) / 255.f;
    }
    // The y flip makes the determinant negative, hence the absolute value in `unit`: scale (2, -2)
    // gives -4 and so 2. A blur radius of 3 is then 6 pixels, and half of that, 3, is passed on.
    BoxBlur(alpha, w, h, 1, shadow.blurRadius * unit / 2);
    QImage shadowImage = emptyBitmap(layer.size(), dpr);
    const QColor c = shadow.color.toRgb();
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadowImage.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = alpha[size_t(y) * size_t(w) + size_t(x)] * float(c.alphaF());
            // The bitmap's format stores premultiplied colour, so the plain colour is converted
            // before it is written. Full coverage with a shadow alpha of 0.5 gives an alpha of
            // 128.
            row[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), int(std::lround(std::clamp(a, 0.f, 1.f) * 255))));
        }
    }
    painter.save();
    painter.resetTransform();
    // With the transform reset, the painter counts in logical units, so the pixel offset is
    // divided by the ratio. The shadow goes first so that the layer covers it.
    painter.drawImage(offset / dpr, shadowImage);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

} // namespace ShadowExtensions

namespace ImageExtensions {

ScalableImage imageWithSizeDrawingHandler(QSizeF size, ScalableImage::DrawingHandler handler)
{
    return ScalableImage(size, std::move(handler));
}

ScalableImage bitmapImageWithSizeScaleDrawingHandler(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler)
{
    return ScalableImage(size, {BitmapImageRepExtensions::imageRepWithSizeScaleDrawingHandler(size, scale, handler)});
}

ScalableImage bitmapImageWithSizeDrawingHandler(QSizeF size, const ScalableImage::DrawingHandler& handler)
{
    // The 2.0 bitmap comes first in the list, and CGImage takes the first representation.
    return ScalableImage(size, {BitmapImageRepExtensions::imageRepWithSizeScaleDrawingHandler(size, 2.0, handler),
                                BitmapImageRepExtensions::imageRepWithSizeScaleDrawingHandler(size, 1.0, handler)});
}

ScalableImage imageWithTintColor(const ScalableImage& image, std::optional<QColor> tint)
{
    const QColor c = tint.value_or(QColor::fromRgbF(1.0f, 0.81f, 0.27f, 1.0f)).toRgb();
    const auto mix = [](float v) { return v * 0.8f + 0.2f; }; // 20 % towards white
    // Alpha is raised in the same way as the colours. The default tint (1.0, 0.81, 0.27) becomes
    // (1.0, 0.848, 0.416) and stays opaque.
    const QColor fill = QColor::fromRgbF(mix(c.redF()), mix(c.greenF()), mix(c.blueF()), c.alphaF() * 0.8f + 0.2f);
    return ScalableImage(image.size(), [image, fill](QPainter& painter, const QRectF& r) {
        painter.fillRect(r, fill);
        // Over an opaque fill, white parts of the image take the fill's colour, black parts stay
        // black and transparent parts leave the fill as it is.
        image.draw(painter, r, QPainter::CompositionMode_Multiply, 1.0);
        return true;
    });
}

QImage CGImage(const ScalableImage& image)
{
    if (image.isNull())
        return {};
    QImage bitmap = image.representations().isEmpty() ? image.bitmap(1.0) : image.representations().first();
    // From here on one unit is one pixel: a bitmap 200 pixels wide at ratio 2 counts as 200 wide,
    // not 100. The source image keeps its own ratio.
    bitmap.setDevicePixelRatio(1.0);
    return bitmap;
}

ScalableImage imageWithCGImage(const QImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    QImage copy = bitmap;
    copy.setDevicePixelRatio(1.0);
    return ScalableImage(QSizeF(copy.size()), QList<QImage>{copy});
}

ScalableImage maskedImage(const ScalableImage& image, const ScalableImage& mask)
{
    // Unpremultiplied pixels let the loop change alpha alone without rescaling the colours.
    QImage result = CGImage(image).convertToFormat(QImage::Format_ARGB32);
    // The mask is stretched to the image's size, whatever its proportions, so that one x and y
    // serve both.
    const QImage m = CGImage(mask).convertToFormat(QImage::Format_Grayscale8)
                         .scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null mask returns the image unmasked; a null image gives a null result.
    if (result.isNull() || m.isNull())
        return imageWithCGImage(result);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* maskRow = m.constScanLine(y);
        // Multiplying before dividing keeps the precision in integers: alpha 200 under mask value
        // 51 becomes 200 * 204 / 255 = 160.
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * (255 - maskRow[x]) / 255);
    }
    return imageWithCGImage(result);
}

bool scaleAndSaveAsJPEGMaxwidthMaxheightQualitySaveTo(const QByteArray& data, int maxWidth, int maxHeight,
    float quality, const QString& path)
{
    QImage picture = QImage::fromData(data);
    if (picture.isNull() || maxWidth <= 0 || maxHeight <= 0)
        return false;
    int w = picture.width(), h = picture.height();
    if (w > maxWidth || h > maxHeight) {
        const float rw = float(w) / float(maxWidth), rh = float(h) / float(maxHeight);
        // Dividing by the smaller ratio makes the picture cover the box, leaving the excess on the
        // other side. For 4000 × 3000 into 800 × 800 the ratios are 5 and 3.75, so the picture
        // becomes 1066 × 800 and the crop below starts at x = 133.
        if (rw > rh) {
            w = int(float(w) / rh);
            h = maxHeight;
        } else {
            h = int(float(h) / rw);
            w = maxWidth;
        }
    }
    const QImage scaled = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage middle = scaled.copy((w - maxWidth) / 2, (h - maxHeight) / 2, maxWidth, maxHeight);
    const float q = std::min(quality > 0 ? quality : 0.85f, 1.0f);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(int(std::lround(q * 100)));
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
    // untouched.
    return writer.write(middle) && file.commit();
}

namespace {

// A new image of `size` drawn at any density by `draw`, which paints into a y-up painter.
ScalableImage drawnImage(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw)
{
    return ScalableImage(size, [draw = std::move(draw)](QPainter& painter, const QRectF& r) {
        draw(painter, r);
        return true;
    });
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

ScalableImage roundedCornersImage(const ScalableImage& image, double radius)
{
    if (image.isNull())
        return {};
    return drawnImage(image.size(), [image, radius](QPainter& painter, const QRectF& r) {
        painter.setClipPath(roundedRect(r, radius));
        image.draw(painter, r);
    });
}

namespace {

ScalableImage squareThumbnail(const ScalableImage& image, int side, std::optional<double> radius)
{
    if (image.isNull())
        return {};
    return drawnImage(QSizeF(side, side), [image, radius](QPainter& painter, const QRectF& r) {
        if (radius)
            painter.setClipPath(roundedRect(r, *radius));
        // Source mode replaces what lies inside the clip instead of blending with it. The image is
        // given the whole square; no proportions are worked out here.
        image.draw(painter, r, QPainter::CompositionMode_Source);
    });
}

} // namespace

ScalableImage thumbnailImageRoundedCorners(const ScalableImage& image, int side, double radius)
{
    return squareThumbnail(image, side, radius);
}

ScalableImage thumbnailImage(const ScalableImage& image, int side)
{
    return squareThumbnail(image, side, std::nullopt);
}

void drawInRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    QPainter::CompositionMode operation, float fraction)
{
    if (image.isNull() || image.size().isEmpty())
        return;
    const float ai = float(image.size().width() / image.size().height());
    const float W = float(rect.width()), H = float(rect.height());
    // The side that limits the fit is filled and the other one rounded to a whole unit. An image
    // of 300 × 200 in a 100 × 100 rectangle is drawn 100 × 67, starting 16.5 from the edge.
    const QSizeF drawn = W / H >= ai ? QSizeF(std::round(H * ai), H) : QSizeF(W, std::round(W / ai));
    const QRectF target(rect.x() + (rect.width() - drawn.width()) / 2, rect.y() + (rect.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    image.draw(painter, target, operation, fraction);
}

ScalableImage imageToFitSize(const ScalableImage& image, QSizeF size)
{
    return drawnImage(size, [image](QPainter& painter, const QRectF& r) {
        drawInRectOperationFraction(image, painter, r, QPainter::CompositionMode_SourceOver, 1.0f);
    });
}

namespace {

// An empty array is the sign of failure, for a null image as well as for a writer error, and
// callers test for it.
QByteArray encoded(const ScalableImage& image, const char* format, int quality)
{
    const QImage bitmap = CGImage(image);
    if (bitmap.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(bitmap))
        return {};
    return data;
}

} // namespace

bool saveAtPathQuality(const ScalableImage& image, const QString& path, float quality)
{
    // The data is PNG whatever the path's suffix. PNG is lossless, so the quality affects
    // compression and not the pixels.
    const QByteArray data = encoded(image, "png", int(std::lround(std::clamp(quality, 0.f, 1.f) * 100)));
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QByteArray JPEGDataFromImage(const ScalableImage& image, float compressionFactor)
{
    // Here 0 means the lowest quality; it does not select a default.
    return encoded(image, "jpeg", int(std::lround(std::clamp(compressionFactor, 0.f, 1.f) * 100)));
}

QByteArray PNGDataFromImage(const ScalableImage& image)
{
    // -1 leaves the quality to the writer's default.
    return encoded(image, "png", -1);
}

} // namespace ImageExtensions
