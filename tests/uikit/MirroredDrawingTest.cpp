/*
 * Draws a picture that is red in one quarter through each mirroring and flipping function and
 * checks where the red lands. A draw callback goes to render, which runs it on a y-down or a y-up
 * painter, and redQuarters reduces the bitmap to four flags that are compared with the expected
 * ones. Because both painters cover the same pixels, one expected result serves both. The last two
 * tests compare whole bitmaps instead: with the plain drawing, and with the forward arrow.
 */
#include "ImagePixels.h"

#include "uikit/DrawnImages.h"
#include "uikit/MirroredDrawing.h"

#include "foundation/ApplicationImages.h"

#include <gtest/gtest.h>

using namespace ImageExtensions;

namespace {

// 20 × 10 points, red in the lower left quarter (y up), transparent elsewhere.
ScalableImage quarter()
{
    // One red quarter is asymmetric in both directions, so each combination of mirroring and
    // flipping puts the red in a different quarter and no two can be confused.
    return imageWithSizeDrawingHandler({20, 10}, [](QPainter& painter, const QRectF&) {
        painter.fillRect(QRectF(0, 0, 10, 5), Qt::red);
        return true;
    });
}

using Draw = std::function<void(QPainter&, const QRectF&)>;

// Draws into (10, 10, 20, 10) of a 40 × 30 bitmap, with a y-down painter or a y-up one; the
// rectangle covers the same pixels either way.
QImage render(const Draw& draw, bool yUp)
{
    // In y-up coordinates the rectangle spans y 10 to 20 from the bottom of the 30 point high
    // image, which is 30 - 20 = 10 to 30 - 10 = 20 from the top, the same rows as y-down. Another
    // height or offset would break this match.
    const QRectF rect(10, 10, 20, 10);
    if (yUp)
        return imageWithSizeDrawingHandler({40, 30}, [&](QPainter& p, const QRectF&) {
            draw(p, rect);
            return true;
        }).bitmap(1);
    // A new QImage of a given size holds uninitialised pixels, so it must be cleared before the
    // checks for transparency mean anything.
    QImage bitmap(40, 30, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    draw(painter, rect);
    return bitmap;
}

// Which quarters of the rectangle are red, as seen on screen: upper left, upper right, lower
// left, lower right.
std::array<bool, 4> redQuarters(const QImage& bitmap)
{
    // The rectangle covers x 10 to 30 and y 10 to 20, so its quarters are 10 × 5 pixels and the
    // sampled points lie near their middles, clear of blended edges.
    std::array<bool, 4> red{};
    const QPoint centres[] = {{15, 12}, {25, 12}, {15, 17}, {25, 17}};
    for (int i = 0; i < 4; ++i)
        red[i] = bitmap.pixelColor(centres[i]) == QColor(Qt::red);
    return red;
}

} // namespace

TEST(MirroredDrawing, ReversesThePictureInsideItsRectangle)
{
    // The empty source rectangle in the cases stands for the whole image: "neither" expects the
    // red only in the lower left quarter, as in quarter() itself.
    const ScalableImage image = quarter();
    const auto op = QPainter::CompositionMode_SourceOver;
    const struct {
        const char* name;
        Draw draw;
        std::array<bool, 4> red;
    } cases[] = {
        {"neither", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, false, false, r, {}, op, 1); }, {false, false, true, false}},
        {"mirrored", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, true, false, r, {}, op, 1); }, {false, false, false, true}},
        {"flipped", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, false, true, r, {}, op, 1); }, {true, false, false, false}},
        {"both", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, true, true, r, {}, op, 1); }, {false, true, false, false}},
        {"flipped only", [&](QPainter& p, const QRectF& r) { drawFlippedInRectFromRectOperationFraction(image, p, r, {}, op, 1); }, {true, false, false, false}},
        {"flipped as told, no", [&](QPainter& p, const QRectF& r) { drawFlippedInRectFromRectOperationFraction(image, p, false, r, {}, op, 1); }, {false, false, true, false}},
        {"mirrored, flipped as told", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, true, r, {}, op, 1); }, {false, true, false, false}},
        {"mirrored, not flipped", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, false, r, {}, op, 1); }, {false, false, false, true}},
        // Source rectangles: the red quarter alone fills the rectangle; the left half flipped
        // puts its red bottom at the top.
        {"part", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, false, false, r, {0, 0, 10, 5}, op, 1); }, {true, true, true, true}},
        {"part, both", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, true, true, r, {0, 0, 10, 10}, op, 1); }, {true, true, false, false}},
        {"empty part, mirrored", [&](QPainter& p, const QRectF& r) { drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, true, false, r, {10, 0, 10, 5}, op, 1); }, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        for (const bool yUp : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yUp ? " (y up)" : " (y down)"));
            const QImage bitmap = render(c.draw, yUp);
            EXPECT_EQ(redQuarters(bitmap), c.red);
            // The pixel (5, 5) is outside the rectangle with either painter, so a reflection about
            // the wrong axis that throws the picture out of place is noticed here.
            EXPECT_EQ(bitmap.pixelColor(5, 5).alpha(), 0); // nothing outside the rectangle
        }
    }
}

TEST(MirroredDrawing, NeitherFlagIsThePlainDrawing)
{
    // Half opacity is used so that a fraction lost on the way would change the pixels; at 1 it
    // would go unnoticed.
    const ScalableImage image = quarter();
    for (const bool yUp : {false, true}) {
        const QImage plain = render([&](QPainter& p, const QRectF& r) { image.draw(p, r, QPainter::CompositionMode_SourceOver, 0.5); }, yUp);
        const QImage ours = render([&](QPainter& p, const QRectF& r) {
            drawMirroredAndFlippedInRectFromRectOperationFraction(image, p, false, false, r, {}, QPainter::CompositionMode_SourceOver, 0.5);
        }, yUp);
        EXPECT_EQ(ours, plain);
    }
}

TEST(MirroredDrawing, MirroredBackArrowIsTheForwardArrow)
{
    registerDrawnImages();
    const ScalableImage back = imageNamed("ToolbarBack");
    const QImage forward = imageNamed("ToolbarForward").bitmap(2);
    // The one flag passed below is the flip; this overload mirrors in any case, as "mirrored, not
    // flipped" above shows.
    const QImage mirrored = imageWithSizeDrawingHandler(back.size(), [&](QPainter& p, const QRectF& r) {
        drawMirroredAndFlippedInRectFromRectOperationFraction(back, p, false, r, {}, QPainter::CompositionMode_SourceOver, 1);
        return true;
    }).bitmap(2);
    // The loop reads both bitmaps at the same coordinates, so a size mismatch has to end the test
    // here.
    ASSERT_EQ(mirrored.size(), forward.size());
    // Antialiased edges may come out slightly different when mirrored. A pixel counts only if its
    // alpha is off by more than 8, and fewer than one in a hundred may count: a 40 × 40 bitmap
    // would pass with 15 but not with 16. Colour is not compared.
    int differing = 0;
    for (int y = 0; y < forward.height(); ++y)
        for (int x = 0; x < forward.width(); ++x)
            differing += std::abs(qAlpha(mirrored.pixel(x, y)) - qAlpha(forward.pixel(x, y))) > 8 ? 1 : 0;
    EXPECT_LT(differing, forward.width() * forward.height() / 100);
}
