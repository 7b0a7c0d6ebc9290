/*
 * Checks small widgets by painting them into images and reading single pixels, and by sending them
 * synthesized mouse events. The background tests set colours and a side mask, show the window as
 * active or inactive, and grab the view afresh to see the result. The dragging tests follow a
 * press from a child field up to the movable parent view. The sample points depend on the widget
 * sizes set in the fixtures and tests, so a change of size means choosing new points.
 */
#include "KitTestSupport.h"
#include "uikit/HVBackgroundViews.h"
#include "uikit/HVTextCells.h"
#include "uikit/SKTRenderingView.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0), green(0, 160, 0);

// Halves each channel sum as integers, so red and black give (127, 0, 0), the colour of a red
// pixel half covered by a black line.
QColor mix(QColor a, QColor b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// A 40 × 30 view filling its window.
class Background : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(40, 30);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the view a child of the window, which then deletes it. With no margins,
        // view and window coordinates agree, and the last row is y 29.
        layout->addWidget(view);
    }
    // Grabs the view again on each call, so a reading taken after a change of state shows the new
    // state.
    QColor pixel(int x, int y) { return kit::grabImage(*view).pixelColor(x, y); }

    QWidget window;
    HVView* view = new HVView;
};

TEST_F(Background, FillAndBorderFollowTheWindowsActiveState)
{
    view->setBackgroundColor(red);
    view->setBackgroundColorResign(blue);
    view->setBoardColor(black);
    view->setBoardColorResign(green);
    view->setBoardMask(HVViewBorderBottom);
    kit::showWindow(window, true);
    EXPECT_TRUE(view->isActive());
    EXPECT_TRUE(kit::near(pixel(20, 15), red));
    EXPECT_TRUE(kit::near(pixel(20, 29), black));
    // The colours are not set again here: the change of window state alone must switch both the
    // fill and the line.
    kit::showWindow(window, false);
    EXPECT_FALSE(view->isActive());
    EXPECT_TRUE(kit::near(pixel(20, 15), blue));
    EXPECT_TRUE(kit::near(pixel(20, 29), green));
}

TEST_F(Background, WithoutInactiveColoursAnInactiveWindowShowsTheActiveOnes)
{
    // No resign colours are set, so the inactive window has to fall back on these two.
    view->setBackgroundColor(red);
    view->setBoardColor(black);
    view->setBoardMask(HVViewBorderBottom);
    kit::showWindow(window, false);
    EXPECT_TRUE(kit::near(pixel(20, 15), red));
    EXPECT_TRUE(kit::near(pixel(20, 29), black));
}

TEST_F(Background, TheMaskChoosesTheSidesAndLinesStayOnePointWide)
{
    struct Case {
        unsigned mask;
        bool top, left, right, bottom;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {HVViewBorderRight | HVViewBorderBottom, false, false, true, true}, // 24
        {HVViewBorderTop | HVViewBorderLeft, true, true, false, false},
        {1, false, false, false, false}, // no side has bit 1
        {30, true, true, true, true},
    };
    view->setBackgroundColor(red);
    view->setBoardColor(black);
    // A width other than 1 is set on purpose: the row above the bottom line must stay red, and the
    // width must read back as 1.
    view->setBoardWidth(3.0);
    kit::showWindow(window, true);
    // The samples sit mid-side, away from the corners where two lines would meet. A line centred
    // on the right edge, x 40, spans 39.5 to 40.5 and covers half of pixel 39, giving the mixed
    // colour. The bottom line lies wholly inside row 29, so that pixel is plain black and row 28
    // keeps the fill.
    for (const Case& c : cases) {
        view->setBoardMask(c.mask);
        const QImage image = kit::grabImage(*view);
        // Lines on the top, left and right edges are centred on them: half of each shows.
        EXPECT_TRUE(kit::near(image.pixelColor(20, 0), c.top ? mix(red, black) : red, 4)) << c.mask;
        EXPECT_TRUE(kit::near(image.pixelColor(0, 15), c.left ? mix(red, black) : red, 4)) << c.mask;
        EXPECT_TRUE(kit::near(image.pixelColor(39, 15), c.right ? mix(red, black) : red, 4)) << c.mask;
        EXPECT_TRUE(kit::near(image.pixelColor(20, 29), c.bottom ? black : red)) << c.mask;
        EXPECT_TRUE(kit::near(image.pixelColor(20, 28), red)) << "1 point wide, whatever width was set";
        EXPECT_TRUE(kit::near(image.pixelColor(20, 15), red));
    }
    EXPECT_EQ(view->boardWidth(), 1.0);
}

TEST_F(Background, RedrawingPartOfTheViewKeepsTheBordersOnItsEdges)
{
    view->setBackgroundColor(red);
    view->setBoardColor(black);
    view->setBoardMask(HVViewBorderBottom);
    kit::showWindow(window, true);
    // The region covers x 20 to 39 and y 15 to 29, so it takes in the bottom line, while (5, 5)
    // lies outside it and keeps the white the image was filled with.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The region's corner lands at the offset: the picture keeps the view's coordinates.
    view->render(&image, QPoint(20, 15), QRegion(20, 15, 20, 15), QWidget::RenderFlags());
    EXPECT_TRUE(kit::near(image.pixelColor(30, 29), black));
    EXPECT_TRUE(kit::near(image.pixelColor(30, 20), red));
    EXPECT_TRUE(kit::near(image.pixelColor(5, 5), Qt::white)) << "outside the redrawn part nothing is drawn";
}

TEST_F(Background, NoColoursPaintNothing)
{
    view->setBoardMask(30);
    kit::showWindow(window, true);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Empty flags leave out the window background that render() would draw by default, so white
    // survives where the view itself paints nothing. The empty region stands for the whole view.
    view->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_TRUE(kit::near(image.pixelColor(20, 29), Qt::white));
    EXPECT_TRUE(kit::near(image.pixelColor(0, 15), Qt::white));
}

// A 300 × 300 parent holding a movable view at (50, 50) with an editable field and a
// pass-through field inside.
class MoveView : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 300);
        view->setGeometry(50, 50, 100, 100);
        field->setGeometry(10, 10, 60, 20);
        passThrough->setGeometry(10, 50, 60, 20);
        parent.show();
    }
    // Positions are in the coordinates of `on`. Once the drag has moved the view, the release
    // lands further along on the screen, so the expected positions also require that the release
    // itself moves nothing.
    void drag(QWidget* on, QPoint from, QPoint by)
    {
        QTest::mousePress(on, Qt::LeftButton, {}, from);
        QTest::mouseMove(on, from + by);
        QTest::mouseRelease(on, Qt::LeftButton, {}, from + by);
    }

    QWidget parent;
    // Both fields are children of the view and the view is a child of `parent`, whose destructor
    // deletes them all.
    HVMoveView* view = new HVMoveView(&parent);
    QLineEdit* field = new QLineEdit(view);
    HVTextFieldRightMouse* passThrough = new HVTextFieldRightMouse(view);
};

TEST_F(MoveView, DraggingTheEmptyAreaMovesTheView)
{
    // (80, 80) and (5, 90) miss both fields, which span x 10 to 69. The second drag starts where
    // the first ended, so x goes from 60 to 60 - 100 = -40.
    drag(view, QPoint(80, 80), QPoint(10, 15));
    EXPECT_EQ(view->pos(), QPoint(60, 65));
    drag(view, QPoint(5, 90), QPoint(-100, 0));
    EXPECT_EQ(view->pos(), QPoint(-40, 65)) << "no bounds check";
}

TEST_F(MoveView, AChildThatTakesThePressKeepsTheViewInPlaceButAPassThroughFieldDoesNot)
{
    // A QLineEdit accepts the press, so Qt does not hand it on to the view. The view is still at
    // (50, 50) for the next drag, which is why that one ends at (60, 65).
    drag(field, QPoint(5, 5), QPoint(10, 15));
    EXPECT_EQ(view->pos(), QPoint(50, 50));
    drag(passThrough, QPoint(5, 5), QPoint(10, 15));
    EXPECT_EQ(view->pos(), QPoint(60, 65));
}

TEST(PassThroughField, APressReachesNobodyWhenTheParentDoesNotTakeIt)
{
    // Counts the presses that arrive and ignores them, so the outermost widget doesn't take them
    // either.
    struct Counting : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent* event) override
        {
            ++presses;
            event->ignore();
        }
    } outer;
    // A plain QWidget ignores mouse presses, so they travel from the field through this one to
    // `outer`. Parents are declared before their children so that the children are destroyed
    // first; a parent destroyed earlier would try to delete objects on the stack.
    QWidget inner(&outer);
    HVTextFieldRightMouse field(&inner);
    outer.resize(100, 100);
    inner.resize(100, 100);
    field.setGeometry(0, 0, 80, 20);
    outer.show();
    QTest::mouseClick(&field, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(outer.presses, 2) << "the presses go on up the parents";
    EXPECT_FALSE(field.hasSelectedText());
}

TEST(ColorView, PaintsAGradientAlongItsAngleOrOneFlatColour)
{
    HVColorView view;
    // Tall and narrow, to give the default vertical gradient 100 rows to run through, from 0.95
    // grey at the top to 0.86 at the bottom.
    view.resize(20, 100);
    QImage image = kit::grabImage(view);
    EXPECT_TRUE(kit::near(image.pixelColor(10, 0), QColor::fromRgbF(0.95f, 0.95f, 0.95f), 3)) << "270 degrees: top";
    EXPECT_TRUE(kit::near(image.pixelColor(10, 99), QColor::fromRgbF(0.86f, 0.86f, 0.86f), 3));
    view.setAngle(0);
    view.setStartingColor(red);
    view.setEndingColor(blue);
    view.resize(100, 20);
    image = kit::grabImage(view);
    // Pixel 2 has its centre 2.5% of the way along, leaving red at about 249, hence a limit of 240
    // rather than full red. Pixel 97 mirrors this for blue.
    EXPECT_GT(image.pixelColor(2, 10).red(), 240);
    EXPECT_GT(image.pixelColor(97, 10).blue(), 240);
    // Flat colour is reached in two ways: an ending colour equal to the starting one, and no
    // ending colour at all.
    view.setEndingColor(red);
    image = kit::grabImage(view);
    EXPECT_TRUE(kit::near(image.pixelColor(97, 10), red));
    view.setEndingColor(std::nullopt);
    image = kit::grabImage(view);
    EXPECT_TRUE(kit::near(image.pixelColor(50, 10), red));
}

TEST(PlainViews, LightGreyAndThePrintingViewPaintTheirOneColour)
{
    NSView_HVLightGray grey;
    grey.resize(10, 10);
    QImage image(10, 10, QImage::Format_ARGB32);
    // Black shows through if the view paints nothing, since the empty flags below leave out the
    // window background. The expected grey is 0.97 × 0.97 = 0.9409, about 240 of 255.
    image.fill(Qt::black);
    grey.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_TRUE(kit::near(image.pixelColor(5, 5), QColor::fromRgbF(0.97f * 0.97f, 0.97f * 0.97f, 0.97f * 0.97f), 3));

    SKTRenderingView page(QRect(0, 0, 30, 30), {QVariant(1), QVariant("graphic")}, "Job");
    EXPECT_EQ(page.printJobTitle(), "Job");
    EXPECT_EQ(page.graphics().size(), 2);
    EXPECT_TRUE(kit::near(kit::grabImage(page).pixelColor(15, 15), Qt::white));
}

} // namespace
