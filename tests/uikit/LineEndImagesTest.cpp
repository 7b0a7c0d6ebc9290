#include "ImagePixels.h"

#include "uikit/LineEndImages.h"

#include <gtest/gtest.h>

using namespace ImageExtensions;

namespace {

// The alpha of the pixel (x, y) from the top left of the 2x bitmap.
int alpha(const QImage& bitmap, int x, int y) { return qAlpha(bitmap.pixel(x, y)); }

// The stroke's colour: black at 75 %.
bool inked(const QImage& bitmap, int x, int y)
{
    const QColor c = bitmap.pixelColor(x, y);
    return std::abs(c.alpha() - 191) <= 12 && c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

} // namespace

TEST(LineEndImages, SquareShowsAOnePointFrameAlongItsEdges)
{
    const QImage square = SquareImageWithSize({10, 10}).bitmap(2);
    ASSERT_EQ(square.size(), QSize(20, 20));
    for (const int i : {0, 1}) {
        EXPECT_TRUE(inked(square, i, 10));      // left
        EXPECT_TRUE(inked(square, 19 - i, 10)); // right
        EXPECT_TRUE(inked(square, 10, i));      // top
        EXPECT_TRUE(inked(square, 10, 19 - i)); // bottom
    }
    EXPECT_EQ(alpha(square, 2, 10), 0);
    EXPECT_EQ(alpha(square, 10, 10), 0);
}

TEST(LineEndImages, CircleAndDiamondTouchWhereTheyShould)
{
    const QImage circle = CircleImageWithSize({12, 12}).bitmap(2);
    ASSERT_EQ(circle.size(), QSize(24, 24));
    // A 1-point ring of diameter 10 centred in the image: rows and columns 1 and 2 at each side.
    for (const auto& [x, y] : {std::pair(12, 1), std::pair(12, 2), std::pair(1, 12), std::pair(22, 12), std::pair(12, 21)})
        EXPECT_GT(alpha(circle, x, y), 150) << x << ", " << y;
    for (const auto& [x, y] : {std::pair(12, 0), std::pair(12, 3), std::pair(12, 12), std::pair(1, 1), std::pair(23, 23)})
        EXPECT_LT(alpha(circle, x, y), 40) << x << ", " << y;

    const QImage diamond = DiamondImageWithSize({12, 12}).bitmap(2);
    for (const auto& [x, y] : {std::pair(11, 0), std::pair(0, 11), std::pair(23, 12), std::pair(12, 23)})
        EXPECT_GT(std::max({alpha(diamond, x, y), alpha(diamond, x + (x == 11 ? 1 : 0), y)}), 90) << x << ", " << y;
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(23, 0), std::pair(0, 23), std::pair(23, 23), std::pair(12, 12)})
        EXPECT_EQ(alpha(diamond, x, y), 0) << x << ", " << y;
}

TEST(LineEndImages, ImageInRectIsTheSquareOrCircleOfItsSize)
{
    const struct {
        QRectF rect;
        bool circle;
        ScalableImage same;
    } cases[] = {
        {{0, 0, 10, 10}, false, SquareImageWithSize({10, 10})},
        {{0, 0, 12, 12}, true, CircleImageWithSize({12, 12})},
        {{5, 7, 12, 12}, true, CircleImageWithSize({12, 12})}, // a circle does not move with the origin
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageInRectCircle(c.rect, c.circle).bitmap(2), c.same.bitmap(2));

    // A rectangle keeps its origin: in the 6 × 4 image only the lower left corner of the
    // rectangle (2, 3, 6, 4) shows, in the image's top rows.
    const QImage moved = ImageInRectCircle({2, 3, 6, 4}, false).bitmap(2);
    ASSERT_EQ(moved.size(), QSize(12, 8));
    EXPECT_TRUE(inked(moved, 4, 1));  // (2, 3.75) in points, y up: the left side
    EXPECT_TRUE(inked(moved, 8, 1));  // (4, 3.75): the bottom edge
    EXPECT_EQ(alpha(moved, 1, 1), 0); // left of the rectangle
    EXPECT_EQ(alpha(moved, 8, 6), 0); // below it
}
