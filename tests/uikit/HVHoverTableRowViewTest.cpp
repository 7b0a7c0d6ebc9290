/*
 * Renders a hover row into an image and probes single pixels for its look, then drives it with
 * pointer events to check its hover flag and click handling. The delegate stub stores the row's
 * state at the moment of each report, so the tests can check the order of changes and not just the
 * final value. The drawing test keeps one row and changes it step by step, so each check builds on
 * the settings before it.
 */
#include "KitTestSupport.h"
#include "foundation/ColorExtensions.h"
#include "uikit/HVHoverTableRowView.h"

#include <QCursor>
#include <gtest/gtest.h>

namespace {

struct HoverRecorder : HVHoverTableRowViewDelegate {
    void HVHoverTableRowViewDidUpdateHoverSelection(HVHoverTableRowView* row) override { states.append(row->mouseInside()); }
    QList<bool> states;
};

// Blends a fill over an opaque background, channel by channel, and cuts the result to a whole
// number. For the selection blue, red is 107, so 107 * 0.6 + 255 * 0.4 = 166.2 gives 166.
QColor over(QColor fill, double alpha, QColor under)
{
    return QColor(int(fill.red() * alpha + under.red() * (1 - alpha)), int(fill.green() * alpha + under.green() * (1 - alpha)),
                  int(fill.blue() * alpha + under.blue() * (1 - alpha)));
}

TEST(HoverRow, DrawsItsSelectionBoxAndSeparator)
{
    HVHoverTableRowView row;
    row.resize(200, 30);
    QImage image = kit::grabImage(row);
    EXPECT_TRUE(kit::near(image.pixelColor(100, 15), Qt::white));
    const QColor grey = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    EXPECT_TRUE(kit::near(image.pixelColor(100, 29), grey)) << "the separator along the bottom";
    EXPECT_TRUE(kit::near(image.pixelColor(1, 29), Qt::white, 12)) << "fading out at the ends";
    EXPECT_TRUE(kit::near(image.pixelColor(198, 29), Qt::white, 12));

    row.setSelected(true);
    image = kit::grabImage(row);
    EXPECT_TRUE(kit::near(image.pixelColor(100, 15), over(QColor::fromRgbF(0.42f, 0.68f, 0.88f), 0.6, Qt::white), 4));
    EXPECT_LT(image.pixelColor(100, 0).lightness(), image.pixelColor(100, 15).lightness()) << "a thin grey border";

    row.setSelectionHighlightStyle(HVHoverTableRowView::SelectionHighlightStyleNone);
    EXPECT_TRUE(kit::near(kit::grabImage(row).pixelColor(100, 15), Qt::white));

    // The row is still selected here. The regular style has to come back first, because with the
    // style None no box would be drawn to check in dark mode.
    row.setSelectionHighlightStyle(HVHoverTableRowView::SelectionHighlightStyleRegular);
    SetHasDarkAppearance(&row);
    EXPECT_TRUE(kit::near(kit::grabImage(row).pixelColor(100, 15), QColor::fromRgbF(0.16f, 0.16f, 0.16f)));
}

TEST(HoverRow, FollowsThePointerFromTheStartAndReportsEveryChange)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    // The pointer is placed before the row exists, so no movement over the row can tell it that it
    // is hovered.
    QCursor::setPos(window.mapToGlobal(QPoint(50, 15)));
    HoverRecorder recorder;
    auto* row = new HVHoverTableRowView(&window);
    row->setDelegate(&recorder);
    row->setGeometry(0, 0, 200, 30);
    row->show();
    EXPECT_TRUE(row->mouseInside()) << "under the pointer without any movement";
    // The event is sent by hand while the real pointer stays where it is, so the row has to act on
    // the event itself.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->mouseInside());
    row->setMouseInside(true);
    row->setSourceItem(QVariant("item"));
    EXPECT_FALSE(row->mouseInside());
    EXPECT_EQ(row->dataItem(), QVariant("item"));
    // Only the last three reports are compared: leave, set by hand, and cleared by the new item.
    // How many came while the row was being shown does not matter.
    EXPECT_EQ(recorder.states.mid(recorder.states.size() - 3), QList<bool>({false, true, false}));
}

TEST(HoverRow, SwallowsClicks)
{
    // Qt hands a press that a child ignores on to its parent, so a count of zero proves that the
    // row accepted it.
    struct Counting : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } table;
    table.resize(200, 100);
    HVHoverTableRowView row(&table);
    row.setGeometry(0, 0, 200, 30);
    table.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(table.presses, 0);
    EXPECT_FALSE(row.isSelected());
}

} // namespace
