#include "foundation/BezierPathExtensions.h"
#include "foundation/GradientImages.h"
#include "foundation/ImageExtensions.h"

#include <gtest/gtest.h>

using namespace CIImageExtensions;

namespace {

// The colour of the rendered image at the point (x, y), y up.
QColor at(const GeneratedImage& image, double x, double y)
{
    const QImage bitmap = image.render(QRectF(x - 0.5, y - 0.5, 1, 1), 1.0);
    return QColor::fromRgba(qUnpremultiply(bitmap.pixel(0, 0)));
}

void expectColor(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
    EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance);
}

TEST(GradientImages, GradientsAndConstantColour)
{
    const QRectF r(0, 0, 100, 50);
    const GeneratedImage horizontal = imageInRectWithHorizontalGradientFromColorToColor(r, Qt::black, Qt::white);
    expectColor(at(horizontal, 0.5, 20), Qt::black);
    expectColor(at(horizontal, 50, 20), QColor(128, 128, 128));
    expectColor(at(horizontal, 150, 20), Qt::white); // held beyond the end point
    const GeneratedImage vertical = imageInRectWithVerticalGradientFromColorToColor(r, Qt::red, Qt::blue);
    expectColor(at(vertical, 30, 0.5), Qt::red);   // bottom
    expectColor(at(vertical, 30, 49.5), Qt::blue); // top
    const GeneratedImage spot = imageWithGaussianGradientWithCenterRadiusFromColorToColor({10, 10}, 9, Qt::white, Qt::black);
    expectColor(at(spot, 10, 10), Qt::white, 8);
    expectColor(at(spot, 19, 10), Qt::black, 8);
    expectColor(at(imageWithConstantColor(QColor(10, 20, 30, 128)), -1000, 5), QColor(10, 20, 30, 128));

    EXPECT_EQ(CIColorExtensions::colorWithNSColor(QColor()), QColor::fromRgbF(0, 0, 0, 0));
    EXPECT_EQ(CIColorExtensions::colorWithWhite(0.5).redF(), CIColorExtensions::colorWithWhite(0.5).blueF());
    EXPECT_EQ(CIColorExtensions::clearColor().alpha(), 0);
}

TEST(GradientImages, MaskBlendBlurAndCrop)
{
    const GeneratedImage red = imageWithConstantColor(Qt::red), blue = imageWithConstantColor(Qt::blue);
    const GeneratedImage mask = imageInRectWithHorizontalGradientFromColorToColor({0, 0, 10, 10}, Qt::white, Qt::black);
    const GeneratedImage blended = blendedImageWithBackgroundUsingMask(red, blue, mask);
    expectColor(at(blended, 0.5, 5), Qt::red, 20);  // white mask: the image
    expectColor(at(blended, 9.5, 5), Qt::blue, 20); // black mask: the background

    const GeneratedImage gradient = imageInRectWithHorizontalGradientFromColorToColor({0, 0, 100, 10}, Qt::black, Qt::white);
    const GeneratedImage cropped = croppedImageWithRect(gradient, {50, 0, 20, 10});
    EXPECT_EQ(cropped.extent(), QRectF(0, 0, 20, 10));
    expectColor(at(cropped, 0.5, 5), QColor(128, 128, 128), 4); // x 50 of the gradient now at the origin
    EXPECT_EQ(at(cropped, 25, 5).alpha(), 0);
    const GeneratedImage atOrigin = croppedImageWithRect(gradient, {0, 0, 20, 10});
    expectColor(at(atOrigin, 10, 5), at(gradient, 10, 5), 1);

    // Blurring spreads the cropped square beyond its edge; a plain colour stays plain.
    const GeneratedImage square = croppedImageWithRect(red, {0, 0, 20, 20});
    const GeneratedImage soft = blurredImageWithBlurRadius(square, 2);
    EXPECT_GT(at(soft, 21, 10).alpha(), 40);
    EXPECT_LT(at(soft, 21, 10).alpha(), 200);
    EXPECT_GT(at(soft, 10, 10).alpha(), 250);
    const GeneratedImage sharp = blurredImageWithBlurRadius(square, 0); // no blur at all
    EXPECT_EQ(at(sharp, 19.5, 10).alpha(), 255);
    EXPECT_EQ(at(sharp, 20.5, 10).alpha(), 0);
    expectColor(at(blurredImageWithBlurRadius(red, 3), 5, 5), Qt::red);

    // A tall rectangle whose width and height round differently at the same scale: every
    // layer of a derived image is made at the size of the whole.
    const QRectF tall(0, 0, 10.2, 100.4);
    const GeneratedImage derived[] = {
        blended, croppedImageWithRect(red, {0, 0, 50, 200}), croppedImageWithRect(red, {-5, -5, 50, 200}),
        blurredImageWithBlurRadius(red, 1),
    };
    for (const GeneratedImage& image : derived) {
        const QImage bitmap = image.render(tall, 1.0);
        ASSERT_EQ(bitmap.size(), QSize(10, 100));
        EXPECT_EQ(qAlpha(bitmap.pixel(5, 99)), 255);
    }
}

TEST(GradientImages, Composites)
{
    const QRectF r(0, 0, 40, 40);
    const GeneratedImage colourAtLeft = imageInRectWithColorBlendedAtRightOfVerticalGradientFromColorToColor(
        r, Qt::green, true, Qt::red, Qt::blue);
    expectColor(at(colourAtLeft, 0.5, 20), Qt::green, 10);
    expectColor(at(colourAtLeft, 39.5, 0.5), Qt::red, 10);
    const GeneratedImage colourAtTop = imageInRectWithColorBlendedAtTopOfHorizontalGradientFromColorToColor(
        r, Qt::green, false, Qt::red, Qt::blue);
    // g = 0: the mask runs from black at the bottom to white at the top.
    expectColor(at(colourAtTop, 20, 39.5), Qt::green, 10);
    expectColor(at(colourAtTop, 39.5, 0.5), Qt::blue, 10);
    const GeneratedImage spotAtTop =
        imageInRectWithHorizontalGradientFromColorToColorBlendedAtTopOfVerticalGradientFromColorToColor(
            r, Qt::white, Qt::white, true, Qt::black, Qt::black);
    EXPECT_GT(at(spotAtTop, 20, 39.5).red(), 230); // the horizontal gradient shows at the top middle
    EXPECT_LT(at(spotAtTop, 20, 0.5).red(), 20);
}

TEST(GradientImages, PathFillKeepsThePainterState)
{
    const BezierPath square = BezierPath::bezierPathWithRect({10, 10, 20, 20});
    bool clippedAfter = true;
    const QImage bitmap = ImageExtensions::bitmapImageWithSizeScaleDrawingHandler({40, 40}, 1.0, [&](QPainter& p, const QRectF&) {
        BezierPathExtensions::fillPathVerticallyWithStartColorEndColor(square, p, Qt::red, Qt::blue);
        clippedAfter = p.hasClipping();
        return true;
    }).representations().first();
    EXPECT_FALSE(clippedAfter);
    // Rows from the top: the path covers rows 10..29; its bottom (row 29) is the start colour.
    expectColor(bitmap.pixelColor(20, 29), Qt::red, 16);
    expectColor(bitmap.pixelColor(20, 10), Qt::blue, 16);
    EXPECT_EQ(qAlpha(bitmap.pixel(5, 20)), 0);
    EXPECT_EQ(qAlpha(bitmap.pixel(20, 35)), 0);
}

} // namespace
