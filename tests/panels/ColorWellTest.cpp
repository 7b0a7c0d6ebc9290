/*
 * Covers the colour well from its parts up to the whole. Text parsing and the grid's table,
 * geometry and selection frame are checked without a window; the remaining tests open a well's
 * drop-down in a real window and send mouse events to the grid inside it. A pick travels from the
 * grid through the menu to the well, which takes the colour, sends its action and closes the
 * drop-down. The colour dialog reaches the same well by way of the active well.
 */
#include "StylePanelsSupport.h"
#include "panels/ZKColorWell.h"

#include <QColorDialog>
#include <QSignalSpy>

using namespace panels_test;

TEST(ColorWellTest, CSSTextGivesColoursOrNothing)
{
    const struct {
        const char* text;
        std::optional<QRgb> rgb;
    } cases[] = {
        {"rgb(255,128,0)", qRgb(255, 128, 0)},
        {"rgb(255, 128, 0)", qRgb(255, 128, 0)},
        {"rgb( 12 ,7,  57 )", qRgb(12, 7, 57)},
        {"rgb(255,,0)", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"rgb(1,2,3,4)", std::nullopt},
        {"255,0,0", std::nullopt},
        {"rgb(255,0,0", std::nullopt},
        {")1,2,3(", std::nullopt},
    };
    // Spaces around numbers are accepted, but there must be exactly three components inside a
    // complete "rgb(...)". The assertion on has_value comes first so that the colour is read just
    // where both sides have one.
    for (const auto& c : cases) {
        const auto color = ColorExtensions::colorWithCSSRGB(QString::fromLatin1(c.text));
        ASSERT_EQ(color.has_value(), c.rgb.has_value()) << c.text;
        if (c.rgb) {
            EXPECT_EQ(color->rgb(), *c.rgb | 0xff000000) << c.text;
            EXPECT_EQ(color->alphaF(), 1.0f);
        }
    }
    // Not clamped: a component above 255 is above 1.
    EXPECT_GT(ColorExtensions::colorWithCSSRGB("rgb(300,0,0)")->redF(), 1.0f);
}

TEST(ColorWellTest, GridHoldsTheTableInItsCells)
{
    // The 120 colours fill 12 columns by 10 rows, so index 12 starts the second row.
    const QList<QColor>& colors = ZKColorPicker::tableColors();
    ASSERT_EQ(colors.size(), 120);
    const struct {
        int index;
        QRgb rgb;
    } cells[] = {{0, qRgb(255, 255, 255)}, {1, qRgb(255, 255, 255)}, {11, qRgb(0, 0, 0)}, {12, qRgb(0, 55, 72)},
                 {22, qRgb(78, 85, 24)},   {65, qRgb(255, 60, 38)},  {119, qRgb(223, 237, 214)}};
    for (const auto& cell : cells)
        EXPECT_EQ(colors[cell.index].rgb(), cell.rgb) << cell.index;

    // With a cell of 13 and a step of 14, the width is 12 * 14 + 4 = 172 and the height 10 * 14 +
    // 4 = 144.
    EXPECT_EQ(ZKColorPicker::proposedFrameSizeForAreaDimension(13), QSize(172, 144));
    ZKColorPicker grid;
    grid.resize(172, 144);
    // A new grid starts with cell 22 selected, before any well has given it a colour.
    EXPECT_EQ(grid.selectionIndex(), 22);
    EXPECT_EQ(grid.frameForAreaAtRowColumn(0, 0), QRect(2, 2, 13, 13));
    // The first argument moves along x and the second along y, so 11 and 9 name the last cell,
    // index 9 * 12 + 11 = 119.
    EXPECT_EQ(grid.frameForAreaAtRowColumn(11, 9), QRect(2 + 11 * 14, 2 + 9 * 14, 13, 13));
    EXPECT_EQ(grid.indexAtPoint(grid.frameForIndex(37).center()), 37);
    // The selection frame is dark over light cells.
    EXPECT_EQ(ZKColorPicker::selectionColorForAreaColor(QColor(144, 144, 144)), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    // Red at 143 turns the frame white even with green and blue at 255, so overall brightness is
    // not what decides.
    EXPECT_EQ(ZKColorPicker::selectionColorForAreaColor(QColor(143, 255, 255)), QColor(Qt::white));
}

// A well in a window, its drop-down open.
struct OpenWell {
    OpenWell()
    {
        window.resize(200, 80);
        well = new ZKColorWell(&window);
        well->setGeometry(10, 10, 40, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Open drop-downs and dialogs are closed before the window member is destroyed, which takes
    // the well, its child, with it.
    ~OpenWell() { closeTopLevels(); }
    ZKColorPicker* open()
    {
        well->showPopover();
        EXPECT_TRUE(well->isPopoverShown());
        return well->menuView()->colorPickerView();
    }
    void pick(int index)
    {
        ZKColorPicker* grid = open();
        const QPoint at = grid->frameForIndex(index).center();
        // The move makes the cell under the pointer the hovered selection, and the release then
        // picks it; no press is needed.
        QTest::mouseMove(grid, at);
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, at);
    }
    QWidget window;
    ZKColorWell* well;
};

TEST(ColorWellTest, PickingACellGivesTheWellItsColourAndSendsTheAction)
{
    OpenWell w;
    EXPECT_EQ(w.well->color(), QColor(Qt::black));
    QSignalSpy action(w.well, &ZKColorWell::action);
    w.pick(65);
    EXPECT_EQ(w.well->color().rgb(), qRgb(255, 60, 38));
    EXPECT_EQ(action.count(), 1);
    EXPECT_FALSE(w.well->isPopoverShown());
    // Opening again selects the well's colour; a white well selects the first white cell.
    EXPECT_EQ(w.open()->selectionIndex(), 65);
    w.well->closePopover();
    w.well->setColor(Qt::white);
    // Cells 0 and 1 are both white, and the lower index wins.
    EXPECT_EQ(w.open()->selectionIndex(), 0);
    w.well->closePopover();
    w.well->setColor(QColor(1, 2, 3));
    // A colour that is not in the table leaves nothing selected.
    EXPECT_EQ(w.open()->selectionIndex(), -1);
    w.well->closePopover();
    // An invalid colour becomes black, the same colour a new well starts with.
    w.well->setColor(QColor());
    EXPECT_EQ(w.well->color(), QColor(Qt::black));
}

TEST(ColorWellTest, TheRemoveCellClearsOnlyWellsThatAllowRemoval)
{
    for (const bool removable : {false, true}) {
        OpenWell w;
        w.well->setColor(Qt::red);
        w.well->setCanRemoveColor(removable);
        QSignalSpy action(w.well, &ZKColorWell::action);
        QSignalSpy removed(w.well, &ZKColorWell::colorRemoved);
        // Cell 0 is the remove cell. It never sends the ordinary action; a well that allows
        // removal turns fully transparent and emits colorRemoved, and another keeps its red.
        w.pick(0);
        EXPECT_EQ(action.count(), 0);
        EXPECT_EQ(removed.count(), removable ? 1 : 0);
        EXPECT_EQ(w.well->color().alpha(), removable ? 0 : 255);
        EXPECT_FALSE(w.well->isPopoverShown()) << "the menu closes in every case";
    }
}

TEST(ColorWellTest, HoverMovesTheSelectionAndLeavingRestoresIt)
{
    OpenWell w;
    w.well->setColor(ZKColorPicker::tableColors()[40]);
    ZKColorPicker* grid = w.open();
    QTest::mouseMove(grid, grid->frameForIndex(90).center());
    EXPECT_EQ(grid->selectionIndex(), 90);
    QEvent leave(QEvent::Leave);
    // The leave event is sent by hand, and the selection goes back to the well's own colour at 40,
    // not to the last hovered cell.
    QCoreApplication::sendEvent(grid, &leave);
    EXPECT_EQ(grid->selectionIndex(), 40);
}

TEST(ColorWellTest, ADisabledWellIgnoresClicksButOpensWhenAsked)
{
    OpenWell w;
    w.well->setEnabled(false);
    click(w.well);
    EXPECT_FALSE(w.well->isPopoverShown());
    // The enabled state blocks the mouse alone; a call from code still opens the drop-down.
    w.well->showPopover();
    EXPECT_TRUE(w.well->isPopoverShown());
}

TEST(ColorWellTest, TheColourDialogReachesTheWellThatOpenedIt)
{
    OpenWell w;
    w.open();
    // The spy is attached after the drop-down opens, so the one action counted comes from the
    // dialog's colour change.
    QSignalSpy action(w.well, &ZKColorWell::action);
    w.well->menuView()->sendShowColorsAction();
    auto* panel = shownTopLevel<QColorDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ZKColorWell::activeWell(), w.well);
    panel->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(w.well->color(), QColor(10, 20, 30));
    EXPECT_EQ(action.count(), 1);
    panel->close();
}
