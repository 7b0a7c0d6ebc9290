/*
 * Checks the shared icons at scales 1 and 2 by their size, by the identity of the returned object
 * and by the alpha of their most opaque pixel, which tells a drawn picture from a blank one.
 */
#include "uikit/SystemIcons.h"

#include <gtest/gtest.h>

using namespace ImageExtensions;

namespace {

// Gives 0 for a bitmap that is empty or fully transparent.
int maximumAlpha(const QImage& bitmap)
{
    int most = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            most = std::max(most, qAlpha(bitmap.pixel(x, y)));
    return most;
}

} // namespace

TEST(SystemIcons, SharedIconsHaveTheirSizesAndPictures)
{
    const struct {
        const char* name;
        const ScalableImage& (*image)();
        double side;
        // Bounds from 0 to 0 demand a blank picture. Two layers at 70 % let 0.3 * 0.3 = 0.09
        // through, so alpha reaches about 0.91 * 255 = 232, just under the limit of 236.
        int minAlpha, maxAlpha; // the most opaque pixel
    } cases[] = {
        {"small folder", smallFolderImage, 32, 200, 255},
        {"tiny folder", tinyFolderImage, 16, 200, 255},
        // A document at 70 % with a question mark at 70 % over it: never quite opaque.
        {"small missing file", smallMissingFileImage, 32, 150, 236},
        {"tiny missing file", tinyMissingFileImage, 16, 150, 236},
        {"small multiple files", smallMultipleFilesImage, 32, 0, 0},
        {"tiny multiple files", tinyMultipleFilesImage, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&c.image(), &c.image()); // made once and shared
        EXPECT_EQ(c.image().size(), QSizeF(c.side, c.side));
        for (const int scale : {1, 2}) {
            const QImage bitmap = c.image().bitmap(scale);
            EXPECT_EQ(bitmap.width(), int(c.side) * scale);
            EXPECT_GE(maximumAlpha(bitmap), c.minAlpha);
            EXPECT_LE(maximumAlpha(bitmap), c.maxAlpha);
        }
    }
    // This code gives a blank picture, which still has its full size.
    EXPECT_EQ(maximumAlpha(smallImageWithIconForToolboxCode("zzzz").bitmap(1)), 0);
    EXPECT_EQ(tinyImageWithIconForToolboxCode("zzzz").size(), QSizeF(16, 16));
}
