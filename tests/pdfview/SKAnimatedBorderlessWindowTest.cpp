/*
 * Checks how a borderless panel fades, hides itself after a while and draws its background image.
 * The timing tests start one clock and look at the panel's opacity at fixed moments, chosen in the
 * middle of a fade or well after its end, so that a slow machine has some room. The fixture
 * enables animations and gives the panel a default opacity of 0.8, the value a finished fade-in
 * has to reach and a finished fade-out has to restore.
 */
#include "pdfview/SKAnimatedBorderlessWindow.h"
#include "platform/UserDefaults.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SKAnimatedBorderlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::setStorageDirectory(dir.path());
        // Fades have to run for the timing tests; the test of immediate fades sets this key again
        // for itself.
        UserDefaults::standardUserDefaults().removeObjectForKey(SKDisableAnimationsKey);
        host.resize(300, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        panel = new SKAnimatedBorderlessWindow(QRect(10, 10, 100, 50), &host);
        panel->setDefaultAlphaValue(0.8);
    }
    // Waits until `ms` after `clock` started.
    static void waitUntil(const QElapsedTimer& clock, int ms)
    {
        // Waiting in short steps keeps the event loop running, so timers and animations go on.
        // Measuring from one clock keeps the errors of several waits from adding up.
        while (clock.elapsed() < ms)
            QTest::qWait(5);
    }
    QTemporaryDir dir;
    QWidget host;
    SKAnimatedBorderlessWindow* panel = nullptr;
};

TEST_F(SKAnimatedBorderlessWindowTest, FadesInAndOutOverTime)
{
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(10, 10, 100, 50));
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    // The clock starts before the fade, so the times below include the call itself. After 150 ms
    // the opacity must be between its two ends, and after 450 ms it must have arrived.
    QElapsedTimer clock;
    clock.start();
    panel->fadeIn();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->alphaValue(), 0.2); // starts transparent
    waitUntil(clock, 150);
    EXPECT_GT(panel->alphaValue(), 0.1);
    EXPECT_LT(panel->alphaValue(), 0.75);
    waitUntil(clock, 450);
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);

    clock.restart();
    panel->fadeOut();
    // Fading out takes longer than fading in: at 500 ms the panel is still partly visible, and by
    // 1200 ms it must be gone.
    waitUntil(clock, 500);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->alphaValue(), 0.1);
    EXPECT_LT(panel->alphaValue(), 0.7);
    waitUntil(clock, 1200);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8); // the next showing starts opaque
}

TEST_F(SKAnimatedBorderlessWindowTest, WithAnimationsDisabledFadesAreImmediate)
{
    UserDefaults::standardUserDefaults().setBoolForKey(true, SKDisableAnimationsKey);
    panel->fadeIn();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
    panel->fadeOut();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
}

TEST_F(SKAnimatedBorderlessWindowTest, AutoHidesAfterItsIntervalAndShowingAgainRestartsTheWait)
{
    panel->setAutoHideTimeInterval(0.6);
    QElapsedTimer clock;
    clock.start();
    panel->orderFront();
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
    waitUntil(clock, 300);
    panel->orderFront(); // the wait starts again: no fade before 900 ms
    waitUntil(clock, 700);
    // 700 ms is past the 600 ms at which the first wait would have ended, so a first timer left
    // running would be caught here.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
    waitUntil(clock, 1300); // fading out since 900 ms
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->alphaValue(), 0.8);
    waitUntil(clock, 2200);
    EXPECT_FALSE(panel->isVisible());

    // Hiding cancels a pending fade: a panel shown again later is not hidden by it.
    clock.restart();
    panel->setAutoHideTimeInterval(0.2);
    panel->orderFront();
    panel->orderOut();
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
    // An interval of 0 turns the automatic hiding off. The panel can then disappear only through
    // the earlier 200 ms wait, which the check at 400 ms would show.
    panel->setAutoHideTimeInterval(0);
    panel->orderFront();
    waitUntil(clock, 400);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.8);
}

TEST_F(SKAnimatedBorderlessWindowTest, ShowsItsBackgroundImageScaledToFit)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    panel->setBackgroundImage(image);
    EXPECT_EQ(panel->backgroundImage(), image);
    panel->setDefaultAlphaValue(1);
    panel->orderFront();
    const QImage shot = panel->grab().toImage();
    // 100 x 50 takes the 2:1 image whole.
    EXPECT_EQ(QColor(shot.pixel(5, 25)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(95, 45)), QColor(Qt::red));
    // The image keeps its 2:1 shape and becomes 100 x 50, from y 25 to 75. Row 10 is therefore
    // outside it and row 50 inside.
    panel->resize(100, 100); // now centred with room above and below
    EXPECT_NE(QColor(panel->grab().toImage().pixel(50, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(panel->grab().toImage().pixel(50, 50)), QColor(Qt::red));
    panel->setIgnoresMouseEvents(true);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
