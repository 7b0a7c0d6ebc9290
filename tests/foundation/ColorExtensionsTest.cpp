/*
 * Checks colour packing, ordering, text forms and comparison, colours that resolve by light or
 * dark appearance, and the drawing of handles and swatches. The value tests compare results
 * directly, with an invalid QColor as the recurring edge case. The appearance test marks widgets
 * as dark or light and runs blocks under them, since a dynamic colour picks its variant when it is
 * converted to QColor. The drawing tests paint on a transparent image and then read single pixels.
 */
#include "foundation/ColorExtensions.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ColorExtensions;

namespace {

TEST(ColorExtensions, HSBAValueAndOrder)
{
    // Hue, saturation, brightness and alpha take one byte each from the top down, as 255 times the
    // component with the fraction cut off. Half alpha is 127.5, hence 0x7F, and blue's hue of 2/3
    // gives 170 in the top byte. An invalid colour packs to 0.
    const struct {
        QColor color;
        quint32 value;
    } cases[] = {
        {QColor::fromRgbF(1, 0, 0), 0x00FFFFFF},
        {QColor::fromRgbF(1, 1, 1), 0x0000FFFF},
        {QColor::fromRgbF(0, 0, 1, 0.5f), quint32(int(2.0 / 3 * 255)) << 24 | 0xFFFF7F},
        {QColor::fromHsvF(0.5f, 0.5f, 0.5f), 0x7F7F7FFF},
        {QColor(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uint32HSBAValue(c.color), c.value) << c.color.name().toStdString();
    // The order is that of the packed values: white 0x0000FFFF comes before red 0x00FFFFFF, and
    // blue follows with its larger hue.
    EXPECT_EQ(colorCompare(Qt::white, Qt::red), -1);
    EXPECT_EQ(colorCompare(Qt::red, Qt::blue), -1);
    EXPECT_EQ(colorCompare(Qt::blue, Qt::red), 1);
    // Differences below 1/255 vanish in the truncation.
    EXPECT_EQ(colorCompare(QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(1, 0.001f, 0)), 0);
    EXPECT_EQ(colorCompare(QColor(), QColor()), 0);
    // Transparent black also packs to 0, so it compares equal to an invalid colour.
    EXPECT_EQ(colorCompare(QColor(), QColor::fromRgbF(0, 0, 0, 0)), 0);
}

TEST(ColorExtensions, TextForms)
{
    EXPECT_EQ(hexString(QColor::fromRgbF(1, 0, 0)), "#ff0000");
    EXPECT_EQ(rgbString(QColor::fromRgbF(1, 0, 0)), "(255, 0, 0)");
    EXPECT_EQ(hexString(QColor(18, 52, 86)), "#123456");
    // Colours held in another model are converted to RGB first. Invalid colours give a null
    // string, not merely an empty one.
    EXPECT_EQ(rgbString(QColor::fromCmykF(0, 1, 1, 0)), "(255, 0, 0)");
    EXPECT_TRUE(hexString(QColor()).isNull());
    EXPECT_TRUE(rgbString(QColor()).isNull());
}

TEST(ColorExtensions, ColourSpaceEquality)
{
    // Both colours are converted to the given model before comparing; QColor's own == would tell
    // the RGB and HSV forms of red apart.
    EXPECT_TRUE(isEqualToColorColorSpace(QColor::fromRgbF(1, 0, 0), QColor::fromHsvF(0, 1, 1), QColor::Rgb));
    EXPECT_FALSE(isEqualToColorColorSpace(Qt::red, Qt::blue, QColor::Rgb));
    EXPECT_FALSE(isEqualToColorColorSpace(QColor(), Qt::red, QColor::Rgb));
    // Two invalid colours are not equal here, although colorCompare returns 0 for them.
    EXPECT_FALSE(isEqualToColorColorSpace(QColor(), QColor(), QColor::Rgb));
    // HSV comes back as RGB, whereas CMYK keeps its model.
    EXPECT_EQ(CGColor_HV(QColor::fromHsvF(0, 1, 1))->spec(), QColor::Rgb);
    EXPECT_EQ(CGColor_HV(QColor::fromCmykF(0, 1, 1, 0))->spec(), QColor::Cmyk);
    EXPECT_FALSE(CGColor_HV(QColor()).has_value());
}

TEST(ColorExtensions, DynamicColourFollowsTheCurrentAppearance)
{
    // The first four numbers are the light variant, opaque red, and the last four the dark one,
    // opaque blue. The red component alone therefore tells which was chosen.
    const SKDynamicColor pair = colorWithCalibratedAquaRedGreenBlueAlphaDarkAquaRedGreenBlueAlpha(
        1, 0, 0, 1, 0, 0, 1, 1);
    QWidget dark, light;
    SetHasDarkAppearance(&dark);
    SetHasLightAppearance(&light);
    EXPECT_TRUE(HasDarkAppearance(&dark));
    EXPECT_FALSE(HasDarkAppearance(&light));
    // These are plain QColors, so each assignment from pair fixes the variant in force at that
    // moment and later appearance changes do not touch it.
    QColor inDark, inLight, nested;
    RunWithAppearance(&dark, [&] {
        inDark = pair;
        RunWithAquaAppearance([&] { nested = pair; });
        EXPECT_TRUE(HasDarkAppearance()); // put back after the inner block
    });
    RunWithEffectiveAppearance(&light, [&] { inLight = pair; });
    EXPECT_EQ(inDark.redF(), 0);
    EXPECT_EQ(inLight.redF(), 1);
    EXPECT_EQ(nested.redF(), 1);
    // A child takes its window's appearance; an object without one runs the block unchanged.
    QWidget child(&dark);
    // child is declared after dark and so destroyed first, which detaches it from its parent. In
    // the reverse order dark would delete an object on the stack.
    EXPECT_TRUE(HasDarkAppearance(&child));
    QObject plain;
    EXPECT_FALSE(HasDarkAppearance(&plain));
    bool ran = false;
    RunWithAppearance(&plain, [&] { ran = true; });
    EXPECT_TRUE(ran);

    EXPECT_EQ(pair, SKDynamicColor(QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(0, 0, 1)));
    // Only the dark variants differ, and that is enough to make the pair unequal.
    EXPECT_FALSE(pair == SKDynamicColor(QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(0, 1, 1)));
    EXPECT_EQ(pair.hash(), SKDynamicColor(QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(0, 0, 1)).hash());
    // The description puts alpha first (#AARRGGBB), unlike hexString, which leaves it out.
    EXPECT_EQ(pair.description(), "light = #ffff0000, dark = #ff0000ff");
}

TEST(ColorExtensions, ResizeHandlesAtCornersAndMidpoints)
{
    // Handles of radius 4 on (10, 10, 10, 20): circles 7 across at the eight points.
    QImage image(40, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawResizeHandles(painter, true, {10, 10, 10, 20}, 4);
    painter.end();
    const QColor interior = selectionHighlightInteriorColor(true);
    for (QPoint p : {QPoint(10, 20), QPoint(15, 30), QPoint(15, 10), QPoint(20, 20), QPoint(10, 30),
                     QPoint(10, 10), QPoint(20, 30), QPoint(20, 10)}) {
        const QColor c = image.pixelColor(p);
        // The handle's interior is painted at 0.8 alpha; the tolerances here allow for rounding in
        // 8-bit blending.
        EXPECT_NEAR(c.alphaF(), 0.8, 0.02) << p.x() << "," << p.y();
        EXPECT_NEAR(c.red(), interior.red(), 3);
    }
    EXPECT_EQ(qAlpha(image.pixel(15, 20)), 0);  // the middle of the box has no handle
    EXPECT_EQ(qAlpha(image.pixel(10, 25)), 0);  // 5 from two handles: beyond their 3.5 + 0.5
    EXPECT_GT(qAlpha(image.pixel(13, 20)), 200); // the ring of the left handle
}

TEST(ColorExtensions, SwatchKeepsItsClip)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSwatchInRoundedRect(Qt::green, painter, {0, 0, 20, 20});
    // The rounded clip stays on the painter after the call, so a caller that draws elsewhere
    // afterwards has to save and restore the state around it.
    EXPECT_TRUE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);       // outside the rounded corner
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::green));
    const QColor edge = image.pixelColor(10, 0);   // darkened by the inner half of the stroke
    EXPECT_LT(edge.green(), 200);
}

} // namespace
