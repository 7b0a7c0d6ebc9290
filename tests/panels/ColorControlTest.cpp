/*
 * Checks the row of colour swatches: the preset values, the absence of an initial selection, and
 * the mapping from a click position to a swatch, which both selects its colour and tells the
 * delegate.
 */
#include "StylePanelsSupport.h"
#include "panels/HVColorControl.h"

namespace {

struct Recorder : HVColorControlDelegate {
    void HVColorControlDidSelectColor(HVColorControl*, const QColor& color) override { colors.append(color); }
    QList<QColor> colors;
};

} // namespace

TEST(ColorControlTest, SwatchesAreTheSevenPresets)
{
    const double expected[7][3] = {{1.0, 0.38, 0.36}, {1.0, 0.78, 0.18}, {0.98, 0.9, 0.69}, {0.75, 0.9, 0.7},
                                   {0.7, 0.87, 0.97}, {1.0, 0.68, 0.78}, {0.91, 0.78, 0.94}};
    const QList<QColor> presets = HVColorControl::presetColors();
    ASSERT_EQ(presets.size(), 7);
    // QColor rounds each component to 16 bits, a step of about 0.000015, so the comparison needs a
    // tolerance and 0.0001 is ample.
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(presets[i].redF(), expected[i][0], 1e-4) << i;
        EXPECT_NEAR(presets[i].greenF(), expected[i][1], 1e-4) << i;
        EXPECT_NEAR(presets[i].blueF(), expected[i][2], 1e-4) << i;
    }
    HVColorControl control;
    EXPECT_FALSE(control.selectedColor().has_value());
}

TEST(ColorControlTest, AClickSelectsAndReportsTheSwatchUnderIt)
{
    HVColorControl control;
    control.resize(144, 24); // bands of (144 - 4) / 7 = 20 points
    Recorder recorder;
    control.setDelegate(&recorder);
    const struct {
        QPoint point;
        int index; // -1: nothing
    } clicks[] = {
        {{5, 12}, 0}, {{25, 12}, 1}, {{139, 12}, 6}, {{141, 12}, -1}, {{70, 2}, -1}, {{70, 23}, 3},
    };
    // With 20-point bands, x of 5, 25 and 139 divides to 0, 1 and 6, while 141 would be band 7,
    // which does not exist. A y of 2 misses even in the middle of the row.
    for (const auto& c : clicks) {
        // Recorder and selection are both reset, so each result belongs to this click alone.
        recorder.colors.clear();
        control.setSelectedColor(std::nullopt);
        panels_test::click(&control, c.point);
        if (c.index < 0) {
            EXPECT_TRUE(recorder.colors.isEmpty()) << c.point.x() << "," << c.point.y();
            EXPECT_FALSE(control.selectedColor());
        } else {
            ASSERT_EQ(recorder.colors.size(), 1) << c.point.x();
            EXPECT_EQ(recorder.colors[0], HVColorControl::presetColors()[c.index]);
            EXPECT_EQ(control.selectedColor(), HVColorControl::presetColors()[c.index]);
        }
    }
}
