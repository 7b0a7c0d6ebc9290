/*
 * Checks how cursors are made from scalable images, how named cursors find their artwork, and what
 * that artwork looks like. Images come from a drawing handler or from the registry behind
 * setImageNamed and imageNamed, which the named cursors read too. Hot spots are given in points
 * from the top left, so pixel checks on denser bitmaps must multiply by the scale, as darkNear
 * does. Cursor makers return an optional, which the tests assert before dereferencing.
 */
#include "foundation/ApplicationImages.h"
#include "foundation/CursorExtensions.h"
#include "foundation/ImageExtensions.h"

#include <QPixmap>
#include <gtest/gtest.h>

using namespace CursorExtensions;

namespace {

// Whether a pixel within one point of (x, y) (from the top left) of the bitmap is dark.
bool darkNear(const QImage& bitmap, QPointF point)
{
    // Converts points to pixels: at ratio 2 the point (5, 16) becomes pixel (10, 32), searched 2
    // pixels to each side. The bitmap must carry its device pixel ratio for this to work.
    const double s = bitmap.devicePixelRatio();
    for (int dy = -int(s); dy <= int(s); ++dy) {
        for (int dx = -int(s); dx <= int(s); ++dx) {
            const QPoint p(int(point.x() * s) + dx, int(point.y() * s) + dy);
            // The bounds test must come first, as a hot spot near an edge makes p leave the
            // bitmap. The alpha test is needed because a fully transparent pixel has gray value 0
            // and would pass as dark.
            if (bitmap.rect().contains(p) && qAlpha(bitmap.pixel(p)) > 200 && qGray(bitmap.pixel(p)) < 90)
                return true;
        }
    }
    return false;
}

TEST(CursorExtensions, CursorFromImageRendersFourDensities)
{
    const ScalableImage image = ImageExtensions::imageWithSizeDrawingHandler({40, 20}, [](QPainter& p, const QRectF& r) {
        p.fillRect(r, Qt::black);
        return true;
    });
    const ScalableImage reps = cursorImageOfImage(image);
    ASSERT_EQ(reps.representations().size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The representations are 40, 80, 120 and 160 pixels wide, yet all measure 40 by 20
        // points, so the cursor keeps its size on denser screens.
        EXPECT_EQ(reps.representations()[i].width(), 40 * (i + 1));
        EXPECT_EQ(reps.representations()[i].deviceIndependentSize(), QSizeF(40, 20));
    }
    const auto cursor = CursorWithPDFImage(image);
    ASSERT_TRUE(cursor);
    // With no hot spot given, the centre of the image is used: half of 40 by 20.
    EXPECT_EQ(cursor->hotSpot(), QPoint(20, 10));
    EXPECT_EQ(cursor->pixmap().deviceIndependentSize(), QSizeF(40, 20));

    // A null image, a 1-point-wide image without a handler and an unknown name each give an empty
    // optional instead of a cursor.
    EXPECT_FALSE(CursorWithPDFImage(ScalableImage()));
    EXPECT_FALSE(CursorWithPDFImage(ImageExtensions::imageWithSizeDrawingHandler({1, 20}, nullptr)));
    EXPECT_FALSE(CursorWithPDFHotSpot("no such image", {1, 1}));
}

TEST(CursorExtensions, MissingArtworkIsNotKept)
{
    // No artwork: none, and nothing kept, so artwork that comes later is found.
    EXPECT_FALSE(cameraCursor());
    // Must come after the check above, which relies on the name not being registered yet. Had that
    // failed lookup been remembered, the next call would still return nothing.
    ImageExtensions::setImageNamed("CameraCursor",
                                   ImageExtensions::imageWithSizeDrawingHandler({16, 16}, [](QPainter& p, const QRectF& r) {
                                       p.fillRect(r, Qt::black);
                                       return true;
                                   }));
    const auto cursor = cameraCursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotSpot(), QPoint(8, 8));
    EXPECT_EQ(cursor->pixmap().deviceIndependentSize(), QSizeF(16, 16));
}

TEST(CursorExtensions, CircleCursor)
{
    const auto cursor = CursorCircleColorSize(Qt::red, {12, 12});
    ASSERT_TRUE(cursor);
    // The hot spot is the centre of the 12 by 12 circle. The corner pixel checked below lies
    // outside the circle and must stay transparent.
    EXPECT_EQ(cursor->hotSpot(), QPoint(6, 6));
    const QImage image = cursor->pixmap().toImage();
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(CursorExtensions, NamedCursorsPutTheirShapeAtTheHotSpot)
{
    // Each row pairs a cursor function with the name of its artwork and the expected hot spot.
    // Where the last column is false, only the dark-pixel check is skipped; hot spot, caching and
    // bitmap size are still tested.
    const struct {
        std::optional<QCursor> (*make)();
        const char* image;
        QPoint hotSpot;
        bool shapeAtHotSpot;
    } cases[] = {
        {CursorResizeTopRight, "cursor-ResizeTopRight-Template", {8, 8}, true},
        {CursorResizeTopLeft, "cursor-ResizeTopLeft-Template", {8, 8}, true},
        {CursorFreeText, "cursor-FreeText-Template", {5, 16}, true},
        {CursorHighlight, "cursor-Highlight-Template", {10, 8}, true},
        {CursorStrikeOut, "cursor-StrikeOut-Template", {5, 9}, true},
        {CursorUnderLine, "cursor-UnderLine-Template", {5, 9}, true},
        {CursorComment, "cursor-Comment-Left-Template", {9, 8}, true},
        {CursorInk, "cursor-Ink-Template", {4, 1}, true},
        {CursorSignature, "cursor-Signature-Template", {2, 2}, true},
        {zoomInCursor, "ZoomInCursor", {6, 6}, true},
        {zoomOutCursor, "ZoomOutCursor", {6, 6}, true},
        {resizeLeftUpCursor, "ResizeLeftUpCursor", {8, 8}, false},
        {resizeLeftDownCursor, "ResizeLeftDownCursor", {8, 8}, false},
        {resizeRightUpCursor, "ResizeRightUpCursor", {8, 8}, false},
        {resizeRightDownCursor, "ResizeRightDownCursor", {8, 8}, false},
    };
    for (const auto& c : cases) {
        // Adds the image name to any failure message from this pass of the loop.
        SCOPED_TRACE(c.image);
        const auto cursor = c.make();
        // ASSERT ends the whole test, not just this row, because dereferencing an empty optional
        // is undefined.
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
        // Copies of a QPixmap share one cache key, while a newly rendered pixmap gets another.
        // Equal keys therefore show that the second call reused the first result.
        EXPECT_EQ(c.make()->pixmap().cacheKey(), cursor->pixmap().cacheKey()); // made once
        const ScalableImage image = ImageExtensions::imageNamed(c.image);
        for (double scale : {1.0, 2.0}) {
            const QImage bitmap = image.bitmap(scale);
            EXPECT_EQ(bitmap.size(), (image.size() * scale).toSize());
            if (c.shapeAtHotSpot) {
                // The hot spot is passed in points at both scales, since darkNear does the scaling
                // itself.
                EXPECT_TRUE(darkNear(bitmap, c.hotSpot)) << scale;
            }
        }
    }
}

TEST(CursorExtensions, DrawnCursorArtwork)
{
    // The magnifier: black ring and handle, transparent outside its disc.
    const QImage zoom = ImageExtensions::imageNamed("ZoomInCursor").bitmap(2.0);
    EXPECT_TRUE(darkNear(zoom, {6.5, 2}));    // top of the ring
    EXPECT_TRUE(darkNear(zoom, {12, 12}));    // handle, lower right
    EXPECT_EQ(qAlpha(zoom.pixel(0, 0)), 0);
    // Zoom out has no vertical stroke: the glass is white above its minus.
    const QImage out = ImageExtensions::imageNamed("ZoomOutCursor").bitmap(2.0);
    // This reads a raw pixel of the double-density bitmap: (13, 9) is the point (6.5, 4.5), above
    // the bar of the minus. The same pixel is dark in the zoom-in image because the vertical
    // stroke of its plus passes there.
    EXPECT_EQ(out.pixelColor(13, 9), QColor(Qt::white));
    EXPECT_LT(qGray(zoom.pixel(13, 9)), 90);
    // Corner cursors: the corner the bars start from is black, the opposite one empty.
    const struct {
        const char* name;
        // The filled corner lies opposite the direction in the name: ResizeLeftDownCursor has it
        // at the upper right, (12, 4).
        QPoint corner, opposite; // from the top left, at scale 1
    } corners[] = {
        {"ResizeLeftDownCursor", {12, 4}, {2, 13}},
        {"ResizeRightDownCursor", {4, 4}, {13, 13}},
        {"ResizeLeftUpCursor", {12, 12}, {2, 2}},
        {"ResizeRightUpCursor", {4, 12}, {13, 2}},
    };
    for (const auto& c : corners) {
        // At scale 1 a pixel equals a point, so the table's coordinates index the bitmap directly.
        const QImage bitmap = ImageExtensions::imageNamed(c.name).bitmap(1.0);
        EXPECT_EQ(qGray(bitmap.pixel(c.corner)), 0) << c.name;
        EXPECT_EQ(qAlpha(bitmap.pixel(c.opposite)), 0) << c.name;
    }
}

TEST(ApplicationImages, RegisteredImagesAreFoundByName)
{
    EXPECT_TRUE(ImageExtensions::imageNamed("Nothing by this name").isNull());
    // The handler draws nothing and just reports success; the size alone identifies the image.
    const ScalableImage image = ImageExtensions::imageWithSizeDrawingHandler({3, 3}, [](QPainter&, const QRectF&) { return true; });
    ImageExtensions::setImageNamed("Registered", image);
    EXPECT_EQ(ImageExtensions::imageNamed("Registered").size(), QSizeF(3, 3));
    // Registering a null image under a name takes the earlier image away again, so the lookup
    // behaves as for an unknown name.
    ImageExtensions::setImageNamed("Registered", ScalableImage());
    EXPECT_TRUE(ImageExtensions::imageNamed("Registered").isNull());
}

} // namespace
