/*
 * Checks the layout, painting and clicking of a control with three equal segments. The painting
 * tests grab the control as an image and look for colours at fixed columns, which follow from the
 * width: 150 points give segments starting at 0, 50 and 100. Where the exact shade is open, they
 * compare lightness between neighbouring points instead.
 */
#include "KitTestSupport.h"
#include "uikit/HVSegmentedControl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class Segmented : public ::testing::Test {
protected:
    void SetUp() override
    {
        control.setSegmentCount(3);
        control.setLabelForSegment("One", 0);
        control.setLabelForSegment("Two", 1);
        control.setLabelForSegment("Three", 2);
    }
    // Whether the column holds a pixel of the colour.
    static bool columnHolds(const QImage& image, int x, QColor color, int tolerance = 40)
    {
        // Scanning the whole height spares the tests from knowing at which height a label's
        // strokes lie. The first match ends the search.
        for (int y = 0; y < image.height(); ++y) {
            if (kit::near(image.pixelColor(x, y), color, tolerance))
                return true;
        }
        return false;
    }
    HVSegmentedControl control{QRect(0, 10, 150, 20)};
};

// The given height of 20 becomes 24 while the origin stays. The width of 150 is shared as 150 / 3
// = 50.
TEST_F(Segmented, IsPlacedFourPointsTallerAndSharesItsWidthEqually)
{
    EXPECT_EQ(control.geometry(), QRect(0, 10, 150, 24));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(control.widthForSegment(i), 50.0);
}

TEST_F(Segmented, TheSelectedSegmentIsFilledBlueWithAWhiteLabel)
{
    control.setSelectedSegment(1);
    const QImage image = kit::grabImage(control);
    // x = 75 is the middle of segment 1 and x = 25 that of segment 0. The row y = 20 is close to
    // the bottom of the 24-point height.
    EXPECT_TRUE(kit::near(image.pixelColor(75, 20), HVSegmentedControl::selectedFillColor()));
    EXPECT_FALSE(kit::near(image.pixelColor(25, 20), HVSegmentedControl::selectedFillColor(), 30));
    bool white = false;
    // Segment 1 spans 50 to 100. Staying 5 points inside it keeps the separators out of the
    // search, so white found here belongs to the segment itself.
    for (int x = 55; x < 95 && !white; ++x)
        white = columnHolds(image, x, Qt::white, 10);
    EXPECT_TRUE(white) << "the label on blue is white";
    bool grey = false;
    // The same search in segment 0, which is not selected. The wider tolerance accepts strokes
    // softened by antialiasing.
    for (int x = 5; x < 45 && !grey; ++x)
        grey = columnHolds(image, x, HVSegmentedControl::labelColor(), 25);
    EXPECT_TRUE(grey) << "the other labels are grey";
    // The separator at x = 50 and the edge line along the top are darker than what is beside them.
    EXPECT_LT(image.pixelColor(100, 20).lightness(), image.pixelColor(110, 20).lightness());
    EXPECT_LT(image.pixelColor(120, 0).lightness(), image.pixelColor(120, 12).lightness());
}

TEST_F(Segmented, SeparatorsShowOnLightAndDarkPalettes)
{
    for (const bool dark : {false, true}) {
        // The light pass uses the default palette unchanged; the dark pass replaces just the
        // window and text colours.
        QPalette palette;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(45, 45, 45));
            palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        }
        control.setPalette(palette);
        const QImage image = kit::grabImage(control);
        // The separator at x = 100 against the segment beside it.
        EXPECT_GT(std::abs(image.pixelColor(100, 20).lightness() - image.pixelColor(110, 20).lightness()), 12)
            << (dark ? "dark" : "light");
    }
}

TEST_F(Segmented, WithoutASelectionNothingIsFilled)
{
    const QImage image = kit::grabImage(control);
    // The middles of the three segments. The fixture selects nothing, so this is the control's
    // initial state.
    for (int x : {25, 75, 125})
        EXPECT_FALSE(columnHolds(image, x, HVSegmentedControl::selectedFillColor(), 30)) << x;
}

TEST_F(Segmented, AClickSelectsTheSegmentUnderIt)
{
    QSignalSpy spy(&control, &HVSegmentedControl::segmentSelected);
    control.show();
    // x = 140 falls in the last segment, which spans 100 to 150, so index 2 is expected.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(140, 10));
    EXPECT_EQ(control.selectedSegment(), 2);
    // This must stop the test when it fails, because the next line reads the first entry of the
    // spy and the list would be empty.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().toInt(), 2);
}

} // namespace
