#include "ImageExtensions.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Three rows of (red, green, blue, constant) giving the new red, green and blue of a pixel
// from its unpremultiplied components in 0...1.
using ColorMatrix = std::array<std::array<double, 4>, 3>;

constexpr std::array<double, 4> grey{0.2125, 0.7154, 0.0721, 0};

// The image's bitmap with every pixel's colour changed by `change` (components 0...1, alpha
// untouched); null for a null image.
ScalableImage mapped(const ScalableImage& image, const std::function<void(double rgb[3], int x, int y)>& change)
{
    QImage bitmap = ImageExtensions::CGImage(image).convertToFormat(QImage::Format_ARGB32);
    if (bitmap.isNull())
        return {};
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            double rgb[3] = {qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0, qBlue(row[x]) / 255.0};
            change(rgb, x, y);
            auto byte = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
            row[x] = qRgba(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), qAlpha(row[x]));
        }
    }
    return ScalableImage(image.size(), QList<QImage>{bitmap});
}

ScalableImage withMatrix(const ScalableImage& image, const ColorMatrix& m)
{
    return mapped(image, [&](double rgb[3], int, int) {
        const double in[3] = {rgb[0], rgb[1], rgb[2]};
        for (int i = 0; i < 3; ++i)
            rgb[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3];
    });
}

// Brightness falls smoothly by up to `intensity` across the band from half the radius to
// one and a half radii from the centre.
ScalableImage vignette(const ScalableImage& image)
{
    const QImage first = ImageExtensions::CGImage(image);
    const double cx = first.width() * 0.5, cy = first.height() * 0.5;
    const double radius = std::min(first.width(), first.height()) * 0.5, intensity = 0.9;
    return mapped(image, [=](double rgb[3], int x, int y) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double t = std::clamp((d - radius * 0.5) / radius, 0.0, 1.0);
        const double factor = 1 - intensity * t * t * (3 - 2 * t);
        for (int i = 0; i < 3; ++i)
            rgb[i] *= factor;
    });
}

} // namespace

namespace ImageExtensions {

ScalableImage filterImageWithFilterName(const ScalableImage& image, const QString& name)
{
    if (name == QLatin1String("Original"))
        return image;
    if (name == QLatin1String("CIVignetteEffect"))
        return vignette(image);
    if (name == QLatin1String("CIPhotoEffectMono"))
        return filterGrayImage(image);
    if (name == QLatin1String("CIPhotoEffectNoir")) {
        std::array<double, 4> row{grey[0] * 1.5, grey[1] * 1.5, grey[2] * 1.5, -0.25};
        return withMatrix(image, {row, row, row});
    }
    if (name == QLatin1String("CISepiaTone"))
        return withMatrix(image, {{{0.393, 0.769, 0.189, 0}, {0.349, 0.686, 0.168, 0}, {0.272, 0.534, 0.131, 0}}});
    if (name == QLatin1String("CIColorInvert"))
        return withMatrix(image, {{{-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}}});
    return {};
}

ScalableImage filterGrayImage(const ScalableImage& image)
{
    return withMatrix(image, {grey, grey, grey});
}

QByteArray icnsDataWithWidth(const ScalableImage& image, int width)
{
    const char* type = width == 128 ? "ic07" : width == 256 ? "ic08" : width == 512 ? "ic09" : nullptr;
    if (!type || image.isNull())
        return {};
    const QByteArray png = PNGDataFromImage(ScalableImage::fromImage(imageToFitSize(image, QSizeF(width, width)).bitmap(1.0)));
    if (png.isEmpty())
        return {};
    // The container: "icns" and its whole length, then one element: its type, its length
    // (header included) and the PNG data; lengths are big-endian 32-bit numbers.
    auto length = [](qsizetype n) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(n), bytes.data());
        return bytes;
    };
    const QByteArray element = QByteArray(type) + length(8 + png.size()) + png;
    return QByteArray("icns") + length(8 + element.size()) + element;
}

} // namespace ImageExtensions
