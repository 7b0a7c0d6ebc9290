/*
 * Checks the progress ring through its reported numbers and through grabbed pixels. The value set
 * is clamped to 0 to 1 and, without animation, reaches the drawn end of the stroke at once; with
 * animation the stroke end follows while the event loop runs. Colours set on the view show only
 * after the next progress change.
 */
#include "KitTestSupport.h"
#include "uikit/QBProgressView.h"

#include <gtest/gtest.h>

namespace {

// Whether any pixel on the circle of that radius, near the given angle (degrees from the top,
// clockwise), has the colour.
bool ringHolds(const QImage& image, QPointF centre, double radius, double degrees, QColor color)
{
    // Tries 7 angles and 5 radii around the spot, to allow for rounding to whole pixels. Angle 0
    // gives the offset (0, -1), straight up as y points down, and 90 gives (1, 0), so angles grow
    // clockwise.
    for (double d = degrees - 3; d <= degrees + 3; d += 1) {
        const double a = d * M_PI / 180;
        for (double r = radius - 1; r <= radius + 1; r += 0.5) {
            const QPoint p((centre + QPointF(std::sin(a), -std::cos(a)) * r).toPoint());
            if (kit::near(image.pixelColor(p), color, 30))
                return true;
        }
    }
    return false;
}

TEST(ProgressView, ClampsItsValue)
{
    QBProgressView view;
    view.resize(100, 60);
    view.setProgress(1.5);
    EXPECT_EQ(view.progress(), 1.0);
    EXPECT_EQ(view.strokeEnd(), 1.0);
    view.setProgress(-0.2);
    EXPECT_EQ(view.progress(), 0.0);
    EXPECT_EQ(view.strokeEnd(), 0.0);
}

TEST(ProgressView, TheRingIsCentredWithTheWidestLineInside)
{
    QBProgressView view;
    view.resize(100, 60);
    view.setProgress(0.25);
    // The shorter side, 60, limits the ring: its radius is 24 of the 30 available.
    const QRectF ring = view.ringRect();
    EXPECT_DOUBLE_EQ(ring.width() / 2, 24.0);
    EXPECT_NEAR(ring.center().x(), 50.5, 1e-9);
    EXPECT_NEAR(ring.center().y(), 29.5, 1e-9);

    view.setBackgroundLineColor(Qt::blue);
    view.setProgressLineColor(Qt::red);
    QImage image = kit::grabImage(view);
    const QPointF centre = ring.center();
    EXPECT_FALSE(ringHolds(image, centre, 24, 45, Qt::red)) << "colours wait for the next change";
    // Setting the same value again is enough to apply the colours. A quarter covers 0 to 90
    // degrees, so 45 is progress colour while 135 and 315 are background.
    view.setProgress(0.25);
    image = kit::grabImage(view);
    EXPECT_TRUE(ringHolds(image, centre, 24, 45, Qt::red)) << "clockwise from the top";
    EXPECT_FALSE(ringHolds(image, centre, 24, 135, Qt::red));
    EXPECT_TRUE(ringHolds(image, centre, 24, 135, Qt::blue));
    EXPECT_TRUE(ringHolds(image, centre, 24, 315, Qt::blue));
}

TEST(ProgressView, AnimatesFromTheValueShownBefore)
{
    QBProgressView view;
    view.resize(60, 60);
    view.setDuration(1.0);
    view.setProgressAnimated(0.5, true);
    // The target is reported at once, while strokeEnd lags behind until the animation ends.
    EXPECT_EQ(view.currentProgress(), 0.5);
    // qWaitFor runs the event loop, without which the animation would not advance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.strokeEnd() > 0.0; }, 3000));
    EXPECT_LT(view.strokeEnd(), 0.5) << "on its way";
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.strokeEnd() == 0.5; }, 5000));
    view.setProgressAnimated(0.8, true);
    QCoreApplication::processEvents();
    EXPECT_GE(view.strokeEnd(), 0.5) << "the second change starts at 0.5, not 0";
    EXPECT_LT(view.strokeEnd(), 0.8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.strokeEnd() == 0.8; }, 5000));
    view.setProgress(0.1);
    EXPECT_EQ(view.strokeEnd(), 0.1) << "without animation at once";
}

} // namespace
