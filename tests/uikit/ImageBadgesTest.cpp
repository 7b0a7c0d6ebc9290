#include "ImagePixels.h"

#include "uikit/DrawnImages.h"
#include "uikit/ImageBadges.h"

#include "foundation/ApplicationImages.h"

#include <gtest/gtest.h>

using namespace ImageExtensions;
using ImagePixels::at;

TEST(ImageBadges, MenuBadgeMovesThePictureLeftAndAddsADownArrow)
{
    const QImage badged = copyWithMenuBadge(ImagePixels::solid(Qt::red, {27, 19})).bitmap(2);
    ASSERT_EQ(badged.size(), QSize(54, 38));
    EXPECT_EQ(at(badged, {0.5, 15}), QColor(Qt::red));
    EXPECT_EQ(at(badged, {24.5, 15}), QColor(Qt::red));
    EXPECT_EQ(at(badged, {25.5, 15}).alpha(), 0); // the last two points moved out at the left
    EXPECT_TRUE(ImagePixels::isBlack(at(badged, {23.5, 9})));
    EXPECT_EQ(at(badged, {23.5, 6}), QColor(Qt::red)); // below the arrow's point
}

TEST(ImageBadges, AddBadgeIsAWhitePlusAtTheLowerRight)
{
    const QImage badged = copyWithAddBadge(ImagePixels::solid(Qt::red, {27, 19})).bitmap(2);
    ASSERT_EQ(badged.size(), QSize(54, 38));
    for (const QPointF plus : {QPointF(20, 5), QPointF(17.5, 5), QPointF(22.5, 5), QPointF(20, 2.5), QPointF(20, 7.5)})
        EXPECT_TRUE(ImagePixels::isWhite(at(badged, plus))) << plus.x() << ", " << plus.y();
    EXPECT_FALSE(ImagePixels::isWhite(at(badged, {17.5, 2.5}))); // between two arms
    EXPECT_EQ(at(badged, {1, 1}), QColor(Qt::red));
    EXPECT_EQ(at(badged, {26.5, 18.5}), QColor(Qt::red)); // not moved
}

TEST(ImageBadges, AddMenuVariantIsTheBadgedPictureMovedTwoPointsLeft)
{
    registerDrawnImages();
    const QImage pencil = imageNamed("ToolbarTextNote").bitmap(2);
    const QImage variant = imageNamed("ToolbarAddTextNoteMenu").bitmap(2);
    ASSERT_EQ(variant.size(), pencil.size());
    // Left of both badges and their shadows, the same pixels 4 to the left (drawing a picture into
    // another may soften its edges a little).
    int differing = 0;
    for (int y = 0; y < pencil.height(); ++y) {
        for (int x = 0; x < 24; ++x)
            differing += std::abs(qAlpha(variant.pixel(x, y)) - qAlpha(pencil.pixel(x + 4, y))) > 24 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(ImagePixels::isWhite(at(variant, {18, 5})));  // the plus, moved with the picture
    EXPECT_TRUE(ImagePixels::isBlack(at(variant, {23.5, 9}))); // the menu arrow
    EXPECT_LT(at(pencil, {23.5, 9}).alpha(), 60);
}

TEST(ImageBadges, AddBadgeAtAPointIsAnEdgedPlusAndKeepsThePainter)
{
    QTransform before, after;
    const ScalableImage image = imageWithSizeDrawingHandler({16, 16}, [&](QPainter& painter, const QRectF&) {
        painter.setPen(Qt::green);
        before = painter.transform();
        drawAddBadgeAtPoint(painter, {1, 2});
        after = painter.transform();
        EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
        return true;
    });
    const QImage bitmap = image.bitmap(2);
    EXPECT_EQ(before, after);
    for (const QPointF plus : {QPointF(9, 10), QPointF(5, 10), QPointF(13, 10), QPointF(9, 6), QPointF(9, 14)})
        EXPECT_TRUE(ImagePixels::isWhite(at(bitmap, plus))) << plus.x() << ", " << plus.y();
    EXPECT_LT(at(bitmap, {5, 6}).alpha(), 128); // between two arms: only the shadow
    const QColor edge = at(bitmap, {3.3, 10});    // the left end of the bar across
    EXPECT_GT(edge.alpha(), 200);
    EXPECT_GT(edge.blue(), edge.red() + 40);
}
