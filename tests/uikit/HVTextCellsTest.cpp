/*
 * Tests text cells in two ways, by calling their geometry and colour methods directly and by
 * painting one into an image. A separate test sends window-level mouse input to a label inside a
 * row and checks that the row gets the events and the focus. That row only logs what reaches it,
 * so each case compares a short list of words.
 */
#include "KitTestSupport.h"
#include "uikit/HVTextCells.h"

#include <QStandardItemModel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The offset is half the spare height, rounded down and then moved by one point. Downwards means
// plus one in flipped coordinates and minus one when y points up.
TEST(CenteredCell, TheTextSitsOnePointBelowTheCentre)
{
    struct Case {
        QRectF frame;
        double textHeight;
        bool flipped;
        QRectF expected;
    };
    // The third case shows that the offset is added to the frame's own y: (30 - 10) / 2 = 10, so
    // 10 + 10 + 1 = 21. The last two have no spare height, and there even the one-point shift is
    // left out.
    const Case cases[] = {
        {{0, 0, 100, 20}, 15, true, {0, 3, 100, 15}},   // floor(2.5) + 1 below the top
        {{0, 0, 100, 20}, 15, false, {0, 1, 100, 15}},  // floor(2.5) - 1 above the bottom, y up
        {{5, 10, 50, 30}, 10, true, {5, 21, 50, 10}},
        {{0, 0, 100, 15}, 15, true, {0, 0, 100, 15}},   // no taller than the text: unchanged
        {{0, 0, 100, 12}, 15, false, {0, 0, 100, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SKCenteredTextFieldCell::centeredFrame(c.frame, c.textHeight, c.flipped), c.expected)
            << c.frame.height() << " " << c.flipped;
}

TEST(SourceListCell, AHighlightedCellIsLoweredAndDrawsNoHighlight)
{
    SKSourceListTextFieldCell cell;
    const QPalette palette;
    // The colour is optional, and an empty value means that no highlight is to be drawn.
    EXPECT_TRUE(cell.highlightColor(palette).has_value());
    EXPECT_EQ(cell.backgroundStyle(true), SKSourceListTextFieldCell::BackgroundStyleDark);
    cell.setSimulatesSourceList(true);
    EXPECT_FALSE(cell.highlightColor(palette).has_value());
    EXPECT_EQ(cell.backgroundStyle(true), SKSourceListTextFieldCell::BackgroundStyleLowered);
    EXPECT_EQ(cell.backgroundStyle(false), SKSourceListTextFieldCell::BackgroundStyleLight);

    // Painted selected, the cell shows no highlight colour behind its text.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), "selected");
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    // The selected state asks for a highlight. Without it the white result below would prove
    // nothing.
    option.state = QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    option.showDecorationSelected = true;
    // Each call paints on a fresh white image, so the second check can't see traces of the first.
    // The pixel at x = 115 is near the right end, clear of the short text.
    const auto paint = [&] {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        cell.paint(&painter, option, model.index(0, 0));
        return image.pixelColor(115, 10);
    };
    EXPECT_TRUE(kit::near(paint(), Qt::white));
    cell.setSimulatesSourceList(false);
    EXPECT_TRUE(kit::near(paint(), QColor(0, 0, 255), 40)) << "without the imitation the selection shows";
}

} // namespace

namespace {

// A row that takes focus by clicks and records the mouse events and context-menu requests it gets.
class Row : public QWidget {
public:
    // Without a click focus policy the row could not take focus from a click, and the focus check
    // below would fail.
    Row() { setFocusPolicy(Qt::ClickFocus); }
    QStringList got;

protected:
    // Logs the button as a number, where left is 1 and right is 2. The handlers don't call the
    // base class, which would ignore the event and let it travel on to the window.
    void mousePressEvent(QMouseEvent* event) override { got << QString("press %1").arg(int(event->button())); }
    void mouseDoubleClickEvent(QMouseEvent*) override { got << "double"; }
    void contextMenuEvent(QContextMenuEvent*) override { got << "menu"; }
};

TEST(PassThroughField, ClicksDoubleClicksContextMenusAndFocusGoToTheRow)
{
    QWidget window;
    window.resize(200, 60);
    auto* row = new Row;
    row->setParent(&window);
    row->setGeometry(0, 0, 200, 60);
    auto* field = new HVTextFieldRightMouse("label", row);
    field->setGeometry(10, 10, 120, 24);
    kit::showWindow(window);
    // The native window handle exists only once the window has been created, so this comes after
    // showing it.
    QWindow* handle = window.windowHandle();
    // In window coordinates. The field covers x 10 to 129 and y 10 to 33, so the point is over the
    // field and not over bare row.
    const QPoint inField(40, 20);

    // Through the window, as the window system delivers them: a right press also asks for a
    // context menu.
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList expected;
    };
    const Case cases[] = {
        {"left click", [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, inField); }, {"press 1"}},
        {"right click", [&] { QTest::mouseClick(handle, Qt::RightButton, {}, inField); }, {"press 2", "menu"}},
        {"double click", [&] { QTest::mouseDClick(handle, Qt::LeftButton, {}, inField); }, {"press 1", "double"}},
    };
    // The cases share one row, so its log is emptied before each. Pending events are handled
    // before the log is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->got.clear();
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(row->got, c.expected);
        EXPECT_EQ(QApplication::focusWidget(), row) << "the click focuses the row, not the field";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the field shows no menu of its own";
    }
}

} // namespace
