/*
 * Drives an image button through hover, press, drag, release and disabling, and reads back the
 * colour it paints. Each state's image is one solid colour, so a single pixel tells which image
 * was drawn. The fixture puts the button in a white window and sends mouse events straight to it,
 * and a signal spy counts the actions.
 */
#include "KitTestSupport.h"
#include "uikit/HVImageButton.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

ScalableImage solid(QColor color, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return ScalableImage::fromImage(image);
}

const QColor rest(200, 0, 0), hover(0, 200, 0), pressed(0, 0, 200), disabled(90, 90, 90);

// A 40 × 30 button on a white window.
class ImageButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(100, 100);
        window.setStyleSheet("background: white");
        button->setGeometry(10, 10, 40, 30);
        button->setNormalImage(solid(rest));
        button->setMouseInImage(solid(hover));
        button->setMouseDownImage(solid(pressed));
        window.show();
    }
    // The point (30, 25) in the window is the middle of the button: 10 + 40 / 2 and 10 + 30 / 2.
    // The window is grabbed rather than the button, so a half-transparent image is seen blended
    // with the white behind it.
    QColor shown() { return kit::grabImage(window).pixelColor(30, 25); }
    void enter()
    {
        // The local point (5, 5) is (15, 15) in the window because the button starts at (10, 10).
        // Sending the event by hand makes hovering independent of the real pointer.
        QEnterEvent event(QPointF(5, 5), QPointF(15, 15), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &event);
    }

    QWidget window;
    // The window is the parent and deletes the button. It must be declared first, since this
    // initialiser already uses it.
    HVImageButton* button = new HVImageButton(&window);
};

TEST_F(ImageButton, ShowsTheImageOfItsState)
{
    EXPECT_TRUE(kit::near(shown(), rest));
    enter();
    EXPECT_TRUE(button->mouseInside());
    EXPECT_TRUE(kit::near(shown(), hover));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(kit::near(shown(), pressed));
    // x = 80 is beyond the button's width of 40. The move clears the hover state but not the
    // pressed state, so the two flags are tracked apart.
    QTest::mouseMove(button, QPoint(80, 5));
    EXPECT_FALSE(button->mouseInside());
    EXPECT_TRUE(kit::near(shown(), rest)) << "dragged out: the rest image while still pressed";
    EXPECT_TRUE(button->mouseDown());
}

TEST_F(ImageButton, WithoutAHoverImageTheRestImageStays)
{
    button->setMouseInImage({});
    enter();
    EXPECT_TRUE(kit::near(shown(), rest));
    button->setMouseInImage(solid(hover, QSize(0, 30)));
    button->update();
    EXPECT_TRUE(kit::near(shown(), rest)) << "an image without width counts as missing";
}

TEST_F(ImageButton, ReleasingInsideSendsTheActionOnceAndOutsideNever)
{
    QSignalSpy clicks(button, &HVImageButton::clicked);
    enter();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    // Press inside, drag out and release outside: the count stays at 1 and the pressed state still
    // ends.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(80, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->mouseDown());
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1) << "a right click does nothing";
}

TEST_F(ImageButton, ADisabledButtonShowsItsDisabledLookAndNeverActs)
{
    QSignalSpy clicks(button, &HVImageButton::clicked);
    button->setEnable(false);
    // The colour of the rest image at 60 % over white. Red is 255 + (200 - 255) * 0.6 = 222, while
    // green and blue have no share in the image and keep 255 * 0.4 = 102 of the white.
    const QColor faded(int(255 + (rest.red() - 255) * 0.6), int(255 * 0.4), int(255 * 0.4));
    EXPECT_TRUE(kit::near(shown(), faded, 4)) << "the rest image at 60 %";
    enter();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(kit::near(shown(), faded, 4)) << "pressed, still the disabled look";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
    button->setDisableImage(solid(disabled));
    button->update();
    EXPECT_TRUE(kit::near(shown(), disabled));
    button->setEnable(true);
    // The pointer entered while the button was disabled and has not left since. Hovering is
    // therefore tracked in the disabled state too, and the hover image appears at once.
    EXPECT_TRUE(kit::near(shown(), hover)) << "full opacity again";
}

TEST_F(ImageButton, AnImageIsDrawnAtItsOwnSizeAtTheBottomLeftUnlessScaled)
{
    // A 10 × 10 image in the 40 × 30 button covers x 0 to 9 and y 20 to 29, so (2, 27) lies in it
    // and (2, 2) above it. Once scaled, it reaches both upper corners.
    button->setNormalImage(solid(rest, QSize(10, 10)));
    QImage image = kit::grabImage(*button);
    EXPECT_TRUE(kit::near(image.pixelColor(2, 27), rest));
    EXPECT_FALSE(kit::near(image.pixelColor(2, 2), rest));
    button->setImageScaling(HVImageButton::ScaleAxesIndependently);
    image = kit::grabImage(*button);
    EXPECT_TRUE(kit::near(image.pixelColor(2, 2), rest));
    EXPECT_TRUE(kit::near(image.pixelColor(38, 2), rest));
}

} // namespace
