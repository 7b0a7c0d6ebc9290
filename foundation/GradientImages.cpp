/*
 * Builds gradients, mask blends, blurs and crops as functions that produce pixels only when a
 * region and a pixel size are asked for. Each builder captures its colours, numbers and source
 * images by value in a GeneratedImage, and composites render their sources for the region they are
 * given. Plain gradients share one per-pixel sampler, which works in y-up space while image rows
 * run from the top down. Colours stay straight while gradients are interpolated and become
 * premultiplied when written as pixels; blending and blurring then work on premultiplied values.
 * The path fills build an image over the path's bounds and draw it through the path as clip.
 */
#include "GradientImages.h"

#include "BoxBlur.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace CIColorExtensions {

// The float casts match the type fromRgbF takes in Qt 6. Level 1 and level 0 serve below as the
// white and black ends of blend masks.
QColor colorWithWhite(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

QColor colorWithNSColor(const QColor& color)
{
    // toRgb converts colours given in other models such as HSV or CMYK, so the components read
    // afterwards are plain RGB.
    return color.isValid() ? color.toRgb() : clearColor();
}

// Transparent black, yet a valid QColor, so a gradient whose end colour is invalid fades towards
// (0, 0, 0, 0) rather than failing.
QColor clearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0);
}

} // namespace CIColorExtensions

namespace CIImageExtensions {

namespace {

// Straight colour components as floats, nominally 0 to 1; premultiplied() turns them into a pixel.
struct Rgba {
    float r, g, b, a;
};

// Done once when an image is built, so the sampling functions capture plain floats and not QColor
// objects.
Rgba rgba(const QColor& color)
{
    const QColor c = CIColorExtensions::colorWithNSColor(color);
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

// Linear from x at t = 0 to y at t = 1, with alpha interpolated separately from the colour. Opaque
// white mixed halfway with transparent black is therefore grey 0.5 at alpha 0.5. t is not limited
// here; the callers pass values from 0 to 1.
Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Rounds to bytes first and multiplies by alpha second. Red 1 with alpha 0.5 becomes the bytes 255
// and 128, and the stored red is then 128.
QRgb premultiplied(const Rgba& c)
{
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return qPremultiply(qRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
}

QImage blank(QSize pixels)
{
    // A new QImage has uninitialised pixels, so the fill is needed. The format stores each pixel
    // as one 32-bit QRgb, which the scan line casts in this file depend on.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// An image whose every pixel is `colourAt` of the pixel's centre point.
template <typename F>
GeneratedImage perPoint(F colourAt)
{
    // colourAt is captured by value because the function runs later, after the builder that made
    // it has returned.
    return GeneratedImage([colourAt](const QRectF& rect, QSize pixels) {
        QImage image = blank(pixels);
        const double sx = rect.width() / pixels.width(), sy = rect.height() / pixels.height();
        for (int j = 0; j < pixels.height(); ++j) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(j));
            // Row 0 is the top of the image but y grows upwards, so rows are counted down from the
            // maximum edge; the 0.5 selects the pixel centre. With y from 0 to 10 over 5 rows, sy
            // is 2, row 0 samples y = 9 and row 4 samples y = 1.
            const double y = rect.y() + rect.height() - (j + 0.5) * sy;
            for (int i = 0; i < pixels.width(); ++i)
                row[i] = premultiplied(colourAt(QPointF(rect.x() + (i + 0.5) * sx, y)));
        }
        return image;
    });
}

// Colours each point by its projection on the line between the two points, so the colour is
// constant at right angles to it. From (0, 0) to (10, 0), the point (5, 7) gives 50 / 100, which
// is t = 0.5.
GeneratedImage linearGradient(QPointF from, QPointF to, const QColor& fromColor, const QColor& toColor)
{
    const Rgba c0 = rgba(fromColor), c1 = rgba(toColor);
    const QPointF d = to - from;
    const double length2 = QPointF::dotProduct(d, d);
    return perPoint([=](QPointF p) {
        // Coinciding points would divide by zero; t is then 0 and the first colour fills
        // everything.
        const double t = length2 > 0 ? QPointF::dotProduct(p - from, d) / length2 : 0;
        // The clamp holds the end colours beyond both points.
        return mix(c0, c1, float(std::clamp(t, 0.0, 1.0)));
    });
}

// The image moved by (dx, dy).
GeneratedImage translated(const GeneratedImage& image, double dx, double dy)
{
    return GeneratedImage([image, dx, dy](const QRectF& rect, QSize pixels) {
        // Moving the image by (dx, dy) means reading the source at the opposite offset. With dx =
        // 5, a request starting at x = 20 reads the source from x = 15. The extent moves the other
        // way, with the image.
        return image.render(rect.translated(-dx, -dy), pixels);
    }, image.extent().translated(dx, dy));
}

// Three box blurs of each premultiplied channel, close to a Gaussian of deviation sigma pixels.
void blur(QImage& image, double sigma)
{
    // Written as a negation so that NaN returns here as well as zero and negative values; the
    // image is then left as it is.
    if (!(sigma > 0))
        return;
    const int w = image.width(), h = image.height();
    // The sizes are widened before multiplying, so the product is not computed in int.
    std::vector<float> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = float(qRed(row[x]));
            p[1] = float(qGreen(row[x]));
            p[2] = float(qBlue(row[x]));
            p[3] = float(qAlpha(row[x]));
        }
    }
    // Works in place on the interleaved red, green, blue and alpha floats, whose order must match
    // the unpacking above and the repacking below.
    BoxBlur(px, w, h, 4, sigma);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int a = c(p[3]);
            // A premultiplied colour channel may not exceed its alpha. The channels are filtered
            // and rounded separately, so each is capped at alpha to keep that rule.
            row[x] = qRgba(std::min(c(p[0]), a), std::min(c(p[1]), a), std::min(c(p[2]), a), a);
        }
    }
}

} // namespace

// The region is ignored: the colour is premultiplied once and fills whatever pixel size is asked
// for.
GeneratedImage imageWithConstantColor(const QColor& color)
{
    const QRgb value = premultiplied(rgba(color));
    return GeneratedImage([value](const QRectF&, QSize pixels) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(value);
        return image;
    });
}

// The gradient is defined over the whole plane and gets no extent from the rectangle, so a caller
// that needs an edge has to clip or crop the result.
GeneratedImage imageInRectWithLinearGradientFromPointToPointFromColorToColor(const QRectF&, QPointF from, QPointF to,
    const QColor& fromColor, const QColor& toColor)
{
    return linearGradient(from, to, fromColor, toColor);
}

GeneratedImage imageInRectWithHorizontalGradientFromColorToColor(const QRectF& r, const QColor& fromColor, const QColor& toColor)
{
    // QRectF::topLeft is the corner with the smallest x and y, which is the lower left one in y-up
    // space.
    return linearGradient(r.topLeft(), QPointF(r.x() + r.width(), r.y()), fromColor, toColor);
}

GeneratedImage imageInRectWithVerticalGradientFromColorToColor(const QRectF& r, const QColor& fromColor, const QColor& toColor)
{
    // Starting from the minimum corner and adding the height makes the gradient run upwards.
    return linearGradient(r.topLeft(), QPointF(r.x(), r.y() + r.height()), fromColor, toColor);
}

// The weight of the first colour is exp(-d² / 2σ²) at distance d from the centre. With radius 30,
// σ is 10: the weight is 1 at the centre, about 0.61 at distance 10 and about 0.01 at distance 30,
// so the radius is where the spot has practically faded.
GeneratedImage imageWithGaussianGradientWithCenterRadiusFromColorToColor(QPointF center, double radius,
    const QColor& fromColor, const QColor& toColor)
{
    const Rgba c0 = rgba(fromColor), c1 = rgba(toColor);
    const double sigma = float(radius) / 3.0;
    return perPoint([=](QPointF p) {
        const QPointF d = p - center;
        // A radius of zero or less gives weight 0 everywhere, and so the second colour alone,
        // instead of a division by zero.
        const double f = sigma > 0 ? std::exp(-QPointF::dotProduct(d, d) / (2 * sigma * sigma)) : 0;
        // The second colour comes first because f is the share of the first one.
        return mix(c1, c0, float(f));
    });
}

GeneratedImage blendedImageWithBackgroundUsingMask(const GeneratedImage& image, const GeneratedImage& background,
    const GeneratedImage& mask)
{
    return GeneratedImage([=](const QRectF& rect, QSize pixels) {
        // All three are rendered for the same region and pixel size, so equal row and column
        // indexes mean the same point in each.
        const QImage fore = image.render(rect, pixels), back = background.render(rect, pixels), m = mask.render(rect, pixels);
        QImage out = blank(pixels);
        for (int j = 0; j < pixels.height(); ++j) {
            const QRgb* f = reinterpret_cast<const QRgb*>(fore.constScanLine(j));
            const QRgb* b = reinterpret_cast<const QRgb*>(back.constScanLine(j));
            const QRgb* k = reinterpret_cast<const QRgb*>(m.constScanLine(j));
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(j));
            for (int i = 0; i < pixels.width(); ++i) {
                const float w = float(qGray(k[i])) / 255.f; // premultiplied: transparent is black
                // Weights premultiplied values, alpha included, which keeps each colour channel
                // within its alpha. With a mask grey of 128, w is about 0.502, and 200 over 100
                // gives 150.
                const auto c = [w](int x, int y) { return int(std::lround(x * w + y * (1 - w))); };
                o[i] = qRgba(c(qRed(f[i]), qRed(b[i])), c(qGreen(f[i]), qGreen(b[i])), c(qBlue(f[i]), qBlue(b[i])),
                             c(qAlpha(f[i]), qAlpha(b[i])));
            }
        }
        return out;
    });
}

// Renders a larger region than requested, blurs it and cuts the margin off again, so pixels near
// the border take in what lies just outside it. The extent grows by three deviations on each side
// because the blur spreads that far.
GeneratedImage blurredImageWithBlurRadius(const GeneratedImage& image, double radius)
{
    const double sigma = float(radius);
    return GeneratedImage([image, sigma](const QRectF& rect, QSize pixels) {
        const double sx = pixels.width() / rect.width(), sy = pixels.height() / rect.height();
        // The margin is three deviations in whole pixels. With sigma 2 and 1.2 pixels per unit,
        // 7.2 is rounded up to 8.
        const int mx = int(std::ceil(3 * sigma * sx)), my = int(std::ceil(3 * sigma * sy));
        // The margin is converted back from the rounded pixel count, 8 / 1.2 units in that case,
        // so the enlarged region keeps the same scale as the requested one.
        QImage grown = image.render(rect.adjusted(-mx / sx, -my / sy, mx / sx, my / sy), pixels + QSize(2 * mx, 2 * my));
        // blur takes a single deviation in pixels, so the horizontal and vertical scales are
        // averaged.
        blur(grown, sigma * (sx + sy) / 2);
        return grown.copy(mx, my, pixels.width(), pixels.height());
    }, image.extent().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma));
}

// Moves the image first and clears what falls outside afterwards, so the crop rectangle is
// expressed in the moved coordinates. For a rectangle at (20, 10), the source point (25, 15) ends
// up at (5, 5).
GeneratedImage croppedImageWithRect(const GeneratedImage& image, const QRectF& r)
{
    const GeneratedImage moved = (r.x() != 0 || r.y() != 0) ? translated(image, -r.x(), -r.y()) : image;
    const QRectF crop(0, 0, r.width(), r.height());
    return GeneratedImage([moved, crop](const QRectF& rect, QSize pixels) {
        QImage image = moved.render(rect, pixels);
        const double sx = rect.width() / pixels.width(), sy = rect.height() / pixels.height();
        for (int j = 0; j < pixels.height(); ++j) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(j));
            const double y = rect.y() + rect.height() - (j + 0.5) * sy;
            for (int i = 0; i < pixels.width(); ++i) {
                const double x = rect.x() + (i + 0.5) * sx;
                // Tests pixel centres, with minimum edges inside and maximum edges outside. In
                // y-up space crop.top() is the lower edge, since QRectF names its smallest y the
                // top.
                if (x < crop.left() || x >= crop.right() || y < crop.top() || y >= crop.bottom())
                    row[i] = 0;
            }
        }
        return image;
    }, crop.intersected(moved.extent()));
}

GeneratedImage imageInRectWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(
    const QRectF& r, const QColor& fromColor, const QColor& toColor, bool atTop, const QColor& verticalFrom,
    const QColor& verticalTo)
{
    // The white spot is centred on the middle of the top or bottom edge with half the width as
    // radius. The horizontal gradient dominates there, and at the two corners of that edge only
    // about 1% of it remains over the vertical one.
    const GeneratedImage mask = imageWithGaussianGradientWithCenterRadiusFromColorToColor(
        QPointF(r.x() + r.width() * 0.5, atTop ? r.y() + r.height() : r.y()), r.width() * 0.5,
        CIColorExtensions::colorWithWhite(1), CIColorExtensions::colorWithWhite(0));
    return blendedImageWithBackgroundUsingMask(imageInRectWithHorizontalGradientFromColorToColor(r, fromColor, toColor),
        imageInRectWithVerticalGradientFromColorToColor(r, verticalFrom, verticalTo), mask);
}

GeneratedImage imageInRectWithVerticalGradientFromColorToColorBlendedAtRightOfHorizontalGradientFromColorToColor(
    const QRectF& r, const QColor& fromColor, const QColor& toColor, bool atRight, const QColor& horizontalFrom,
    const QColor& horizontalTo)
{
    // The spot sits on the middle of the right or left edge, and its radius comes from the height
    // because it spreads along that edge.
    const GeneratedImage mask = imageWithGaussianGradientWithCenterRadiusFromColorToColor(
        QPointF(atRight ? r.x() + r.width() : r.x(), r.y() + r.height() * 0.5), r.height() * 0.5,
        CIColorExtensions::colorWithWhite(1), CIColorExtensions::colorWithWhite(0));
    return blendedImageWithBackgroundUsingMask(imageInRectWithVerticalGradientFromColorToColor(r, fromColor, toColor),
        imageInRectWithHorizontalGradientFromColorToColor(r, horizontalFrom, horizontalTo), mask);
}

namespace {

using RectGradient = GeneratedImage (*)(const QRectF&, const QColor&, const QColor&);

// `color` over the `background` gradient through a mask that runs along `maskGradient`, white
// at its end when `atEnd`, else at its start.
GeneratedImage colorBlendedOverGradient(const QRectF& r, const QColor& color, bool atEnd, RectGradient maskGradient,
    RectGradient background, const QColor& fromColor, const QColor& toColor)
{
    const double g = atEnd ? 1 : 0;
    const GeneratedImage mask = maskGradient(r, CIColorExtensions::colorWithWhite(g), CIColorExtensions::colorWithWhite(1 - g));
    return blendedImageWithBackgroundUsingMask(imageWithConstantColor(color), background(r, fromColor, toColor), mask);
}

} // namespace

GeneratedImage imageInRectWithColorBlendedAtRightOfVerticalGradientFromColorToColor(const QRectF& r,
    const QColor& color, bool atRight, const QColor& fromColor, const QColor& toColor)
{
    return colorBlendedOverGradient(r, color, atRight, imageInRectWithHorizontalGradientFromColorToColor,
        imageInRectWithVerticalGradientFromColorToColor, fromColor, toColor);
}

GeneratedImage imageInRectWithColorBlendedAtTopOfHorizontalGradientFromColorToColor(const QRectF& r,
    const QColor& color, bool atTop, const QColor& fromColor, const QColor& toColor)
{
    return colorBlendedOverGradient(r, color, atTop, imageInRectWithVerticalGradientFromColorToColor,
        imageInRectWithHorizontalGradientFromColorToColor, fromColor, toColor);
}

} // namespace CIImageExtensions

namespace BezierPathExtensions {

namespace {

// The image must have been built over the same path bounds, since that is the region drawn. The
// clip is set before drawing, and the save and restore pair keeps it from affecting later
// painting.
void fillWith(const BezierPath& path, QPainter& painter, const GeneratedImage& image)
{
    const QRectF bounds = path.bounds();
    painter.save();
    path.addClip(painter);
    image.draw(painter, bounds);
    painter.restore();
}

} // namespace

void fillPathVerticallyWithStartColorEndColor(const BezierPath& path, QPainter& painter, bool vertical,
    const QColor& startColor, const QColor& endColor)
{
    const QRectF b = path.bounds();
    // b.topLeft() is the lower left corner in y-up space, so the vertical end point lies above it.
    // When the bounds have no length in the chosen direction, both points coincide and the start
    // colour fills the path.
    const QPointF end = vertical ? QPointF(b.x(), b.y() + b.height()) : QPointF(b.x() + b.width(), b.y());
    fillWith(path, painter, CIImageExtensions::imageInRectWithLinearGradientFromPointToPointFromColorToColor(
                                b, b.topLeft(), end, startColor, endColor));
}

void fillPathVerticallyWithStartColorEndColor(const BezierPath& path, QPainter& painter, const QColor& startColor,
    const QColor& endColor)
{
    fillPathVerticallyWithStartColorEndColor(path, painter, true, startColor, endColor);
}

void fillPathWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(const BezierPath& path,
    QPainter& painter, const QColor& fromColor, const QColor& toColor, bool atTop, const QColor& verticalFrom,
    const QColor& verticalTo)
{
    // Both gradients and the spot are sized from the path's bounds, so the pattern stretches with
    // the path.
    fillWith(path, painter,
        CIImageExtensions::imageInRectWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(
            path.bounds(), fromColor, toColor, atTop, verticalFrom, verticalTo));
}

void fillPathWithVerticalGradientFromColorToColorBlendedAtRightOfHorizontalGradientFromColorToColor(const BezierPath& path,
    QPainter& painter, const QColor& fromColor, const QColor& toColor, bool atRight, const QColor& horizontalFrom,
    const QColor& horizontalTo)
{
    // Here the spot's radius follows the height of the bounds, not their width.
    fillWith(path, painter,
        CIImageExtensions::imageInRectWithVerticalGradientFromColorToColorBlendedAtRightOfHorizontalGradientFromColorToColor(
            path.bounds(), fromColor, toColor, atRight, horizontalFrom, horizontalTo));
}

void fillPathWithColorBlendedAtRightOfVerticalGradientFromColorToColor(const BezierPath& path, QPainter& painter,
    const QColor& color, bool atRight, const QColor& fromColor, const QColor& toColor)
{
    fillWith(path, painter, CIImageExtensions::imageInRectWithColorBlendedAtRightOfVerticalGradientFromColorToColor(
                                path.bounds(), color, atRight, fromColor, toColor));
}

} // namespace BezierPathExtensions
