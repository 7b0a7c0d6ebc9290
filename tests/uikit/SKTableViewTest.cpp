/*
 * Drives a table view with synthetic key, mouse and input method events and checks what reaches
 * its delegate, its selection and its scroll bar. The fixture fills a model, installs recording
 * callbacks and counts beeps, and each test then replaces single callbacks to change what the
 * delegate answers. Those changes take effect without setting the delegate again, as the table
 * consults the callbacks when it needs them. Menu commands and keys share the same rules: what is
 * possible calls the delegate, and a refused copy, delete or paste command beeps.
 */
#include "KitTestSupport.h"
#include "platform/UserDefaults.h"
#include "uikit/KitExtensions.h"
#include "uikit/SKTableView.h"

#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// The action is given to the table as a method name in a string, so it has to be a slot known to
// Qt's meta-object system. That needs Q_OBJECT and, for a class declared in a source file, the moc
// include at the end.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    int runs = 0;
public slots:
    void open() { ++runs; }
};

// A table of 60 rows "row 0" … "row 59", 200 × 150, with a delegate that records its calls.
class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 60; ++i)
            model.appendRow(new QStandardItem(QString("row %1").arg(i)));
        table.setModel(&model);
        table.resize(200, 150);
        table.show();
        // Each call adds one list of rows, so the outer size counts the calls and the inner lists
        // say which rows were passed. Copying is recorded in the same way.
        delegate.tableViewDeleteRowsWithIndexes = [this](SKTableView*, const QList<int>& rows) { deleted.append(rows); };
        delegate.tableViewCopyRowsWithIndexes = [this](SKTableView*, const QList<int>& rows) { copied.append(rows); };
        // Counts only calls that pass the application's clipboard; another board would leave the
        // count unchanged.
        delegate.tableViewPasteFromPasteboard = [this](SKTableView*, QClipboard* board) {
            pasted += board == QApplication::clipboard();
        };
        delegate.tableViewMoveLeft = [this](SKTableView*) { moves += "L"; };
        delegate.tableViewMoveRight = [this](SKTableView*) { moves += "R"; };
        table.setDelegate(&delegate);
    }

    // Sent straight to the table and handled before this returns, so the tests need neither
    // keyboard focus nor waiting. The modifiers come before the text here, the other way round
    // from kit::keyPress.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event = kit::keyPress(key, text, modifiers);
        QApplication::sendEvent(&table, &event);
    }
    // Sets the current row as well as the selection, since the arrow keys start from the current
    // row.
    void select(int row)
    {
        table.selectionModel()->setCurrentIndex(model.index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int scroll() const { return table.verticalScrollBar()->value(); }

    // The test framework builds a new fixture for each test, so the model, the records and the
    // counts start afresh.
    QStandardItemModel model;
    SKTableView table;
    SKTableViewDelegate delegate;
    QList<QList<int>> deleted;
    QList<QList<int>> copied;
    int pasted = 0;
    QString moves;
    // Takes over the beep handler when the fixture is built and gives the former one back when it
    // is destroyed.
    kit::BeepCounter beeps;
};

TEST_F(Table, ReturnAndEnterRunTheDoubleActionOnlyWithoutModifiers)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool runs;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true}, // the keypad flag is no modifier
        {Qt::Key_Return, Qt::ShiftModifier, false},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_Return, Qt::AltModifier, false},
    };
    ActionTarget target;
    table.setDoubleAction(&target, "open");
    for (const Case& c : cases) {
        // The counter runs on through all cases, so each one is judged by the difference.
        const int before = target.runs;
        key(c.key, c.modifiers, "\r");
        EXPECT_EQ(target.runs - before, c.runs ? 1 : 0) << int(c.key) << " " << int(c.modifiers);
    }
    EXPECT_EQ(beeps.count, 0);
}

TEST_F(Table, AMissingOrUndeliverableDoubleActionBeeps)
{
    // No action has been set yet, which is the missing case; the name set below, which the target
    // does not have, is the undeliverable one.
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(beeps.count, 1);
    ActionTarget target;
    table.setDoubleAction(&target, "noSuchMethod");
    key(Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_EQ(beeps.count, 2);
    key(Qt::Key_Return, Qt::ShiftModifier, "\r");
    EXPECT_EQ(beeps.count, 2) << "with a modifier the key is not the double action";
}

TEST_F(Table, DeleteKeysDeleteTheSelectionOnlyWithoutModifiers)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        bool deletes;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, true, true},
        {Qt::Key_Delete, Qt::NoModifier, true, true},
        {Qt::Key_Backspace, Qt::ShiftModifier, true, false},
        {Qt::Key_Delete, Qt::ControlModifier, true, false},
        {Qt::Key_Backspace, Qt::NoModifier, false, false},
        {Qt::Key_Delete, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        // The selection and the record are reset for each case, or a row selected earlier would
        // let the cases without a selection delete something.
        table.clearSelection();
        if (c.selected)
            select(4);
        deleted.clear();
        // Confirms the starting point, so that a missing deletion below can only be due to the key
        // and its modifiers.
        ASSERT_EQ(table.selectedRowIndexes().size(), c.selected ? 1 : 0);
        ASSERT_EQ(table.canDelete(), c.selected);
        key(c.key, c.modifiers);
        EXPECT_EQ(deleted.size(), c.deletes ? 1 : 0) << int(c.key) << " " << int(c.modifiers) << " " << c.selected;
        // A failed EXPECT does not stop the test, so the list is checked before its first entry is
        // read.
        if (c.deletes && !deleted.isEmpty()) {
            EXPECT_EQ(deleted.first(), QList<int>({4}));
        }
    }
    EXPECT_EQ(beeps.count, 0) << "a key that cannot delete goes on quietly";
}

TEST_F(Table, SpacePagesUnlessQuickLookIsSupported)
{
    select(0);
    key(Qt::Key_Space, Qt::NoModifier, " ");
    // Scrolling started at 0, so the position equals the distance moved: exactly one page step.
    // Sixty rows are far more than fit in 150 points, so the end of the range does not cut it
    // short.
    const int paged = scroll();
    EXPECT_EQ(paged, table.verticalScrollBar()->pageStep());
    key(Qt::Key_Space, Qt::ShiftModifier, " ");
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({0})) << "paging leaves the selection";

    // With Quick Look supported, space neither scrolls nor selects, with or without Shift.
    table.setSupportsQuickLook(true);
    key(Qt::Key_Space, Qt::NoModifier, " ");
    key(Qt::Key_Space, Qt::ShiftModifier, " ");
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({0}));
}

TEST_F(Table, HomeAndEndScrollWithoutSelectingAndWithShiftGoToTheTable)
{
    select(3);
    // Plain End and Home move only the view; the selected and the current row both stay at 3,
    // which the last key press starts from.
    key(Qt::Key_End);
    EXPECT_EQ(scroll(), table.verticalScrollBar()->maximum());
    key(Qt::Key_Home);
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({3}));

    EXPECT_EQ(table.currentIndex().row(), 3);
    key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(table.currentIndex().row(), 59) << "with modifiers End is the table's own: it moves to the last row";
}

TEST_F(Table, LeftAndRightArrowsAreReportedOnlyWithoutModifiers)
{
    select(5);
    // Letters are appended in order, so "LR" shows at once that both plain arrows arrived, in
    // sequence, and that the two with modifiers did not.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(moves, "LR");
    key(Qt::Key_Down);
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({6})) << "other arrows are the table's own";
}

TEST_F(Table, TypingSelectsThroughTheHelperAndReloadsAskForNewStrings)
{
    UserDefaults::standardUserDefaults().setIntegerForKey(3, "InitialKeyRepeat");
    int requests = 0;
    QStringList strings = {"alpha", "beta", "gamma"};
    // Captures the strings by reference, so the test can swap the list later; the counter tells
    // whether the helper asked again or used its cached strings.
    delegate.tableViewTypeSelectHelperSelectionStrings = [&](SKTableView*, SKTypeSelectHelper*) {
        ++requests;
        return strings;
    };
    table.setTypeSelectHelper(std::make_shared<SKTypeSelectHelper>());
    EXPECT_EQ(table.typeSelectHelper()->delegate(), &table);
    key(Qt::Key_G, Qt::NoModifier, "g");
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({2}));
    // Typing must have ended before the next letter, or "e" would be added to "g" in one search
    // instead of starting a new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !table.typeSelectHelper()->isProcessing(); }, 5000));
    strings = {"delta", "epsilon"};
    // Replacing the string list tells the table nothing. It is the change of an item in the model
    // that makes it drop the cached strings, so that "e" finds "epsilon" in row 1.
    model.item(0)->setText("changed");
    key(Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_EQ(requests, 2) << "a change of the rows drops the cached strings";
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({1}));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !table.typeSelectHelper()->isProcessing(); }, 5000));
    key(Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({1})) << "Qt's own keyboard search is off";
    // Keeps the old helper alive after the table lets go of it, so its delegate can still be read;
    // the table must have cleared it.
    auto replaced = table.typeSelectHelper();
    table.setTypeSelectHelper(nullptr);
    EXPECT_EQ(replaced->delegate(), nullptr);
}

TEST_F(Table, InputMethodsTypeIntoTheTypeAhead)
{
    delegate.tableViewTypeSelectHelperSelectionStrings = [](SKTableView*, SKTypeSelectHelper*) {
        return QStringList{"zeta", "émile", "日本"};
    };
    table.setTypeSelectHelper(std::make_shared<SKTypeSelectHelper>());
    // The three rounds cover no current row, an editable one and one that cannot be edited. Qt's
    // item views tie input method support to whether the current item can be edited, while
    // type-ahead needs it in every case.
    model.item(2)->setEditable(false);
    for (const int current : {-1, 0, 2}) {
        if (current >= 0)
            select(current);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(&table, &focusIn);
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(&table, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool()) << "the table takes input methods, current row " << current;
    }
    table.clearSelection();

    // An event with no text being composed and a committed "é", as an input method sends when a
    // character is finished. It has to match "émile" in row 1.
    QInputMethodEvent commit({}, {});
    commit.setCommitString("é");
    QApplication::sendEvent(&table, &commit);
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({1}));
}

TEST_F(Table, CopyAndPasteKeysGoToTheDelegate)
{
    // A known text is placed first, because the base class's own copy would overwrite it with the
    // cell's text. That it survives shows that only the delegate handled the key.
    QApplication::clipboard()->setText("on the clipboard");
    select(3);
    key(Qt::Key_C, Qt::ControlModifier, "\x03");
    key(Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(copied, QList<QList<int>>({{3}}));
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard") << "not the table's own copy of the cell";

    // Replaces the answer while the table is in use: the next copy is refused, so the record stays
    // at one entry.
    delegate.tableViewCanCopyRowsWithIndexes = [](SKTableView*, const QList<int>&) { return false; };
    key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(beeps.count, 1) << "a copy the delegate refuses beeps, as its disabled menu item would";
    EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard");
}

TEST_F(Table, RowCommandsFollowTheDelegatesTests)
{
    struct Case {
        const char* name;
        bool selection;
        bool answersCan;
        bool can;
        bool enabled;
    };
    // Without a test callback the commands are allowed as long as rows are selected; with one, its
    // answer decides; without a selection they are disabled.
    const Case cases[] = {
        {"no test answered", true, false, false, true},
        {"test says yes", true, true, true, true},
        {"test says no", true, true, false, false},
        {"no selection", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.clearSelection();
        if (c.selection)
            select(2);
        QList<int> asked;
        // The type is written out so that the choice between the test and nullptr below compiles:
        // a bare lambda and nullptr have no common type.
        const std::function<bool(SKTableView*, const QList<int>&)> test = [&](SKTableView*, const QList<int>& rows) {
            asked = rows;
            return c.can;
        };
        delegate.tableViewCanDeleteRowsWithIndexes = c.answersCan ? test : nullptr;
        delegate.tableViewCanCopyRowsWithIndexes = c.answersCan ? test : nullptr;
        EXPECT_EQ(table.validateMenuItem(SKTableView::Command::Delete), c.enabled);
        EXPECT_EQ(table.validateMenuItem(SKTableView::Command::Copy), c.enabled);
        // The rows are checked only where the test is given and there is something to ask about.
        if (c.answersCan && c.selection) {
            EXPECT_EQ(asked, QList<int>({2}));
        }
        deleted.clear();
        copied.clear();
        // A disabled command beeps once when it is called anyway, so delete and copy together give
        // two beeps and no record.
        const int before = beeps.count;
        table.del();
        table.copy();
        EXPECT_EQ(deleted.size(), c.enabled ? 1 : 0);
        EXPECT_EQ(copied.size(), c.enabled ? 1 : 0);
        EXPECT_EQ(beeps.count - before, c.enabled ? 0 : 2);
    }
}

TEST_F(Table, PasteDoesNotNeedASelection)
{
    table.clearSelection();
    EXPECT_TRUE(table.validateMenuItem(SKTableView::Command::Paste));
    table.paste();
    EXPECT_EQ(pasted, 1);
    // From here the delegate refuses, so the count stays at 1 and the attempt beeps.
    delegate.tableViewCanPasteFromPasteboard = [](SKTableView*, QClipboard*) { return false; };
    EXPECT_FALSE(table.canPaste());
    table.paste();
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(beeps.count, 1);
    // With both callbacks gone the outcome rests on the missing paste callback alone: unlike a
    // missing test, that makes pasting impossible.
    delegate.tableViewPasteFromPasteboard = nullptr;
    delegate.tableViewCanPasteFromPasteboard = nullptr;
    EXPECT_FALSE(table.canPaste()) << "a delegate that cannot paste never can";

    // Selecting all needs a mode that allows several rows, and deselecting needs a table that may
    // have no selection. Commands outside those the table knows remain enabled.
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    EXPECT_FALSE(table.validateMenuItem(SKTableView::Command::SelectAll));
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(table.validateMenuItem(SKTableView::Command::SelectAll));
    table.setAllowsEmptySelection(false);
    EXPECT_FALSE(table.validateMenuItem(SKTableView::Command::DeselectAll));
    EXPECT_TRUE(table.validateMenuItem(SKTableView::Command::Other));
}

TEST_F(Table, CtrlClickOnASingleSelectionTableAsksTheDelegate)
{
    QList<int> offered;
    bool handles = true;
    delegate.tableViewCommandSelectRow = [&](SKTableView*, int row) {
        offered.append(row);
        return handles;
    };
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    select(0);
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the table
    // itself.
    const QPoint row1 = table.visualRect(model.index(1, 0)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
    EXPECT_EQ(offered, QList<int>({1}));
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>({0})) << "a handled click is consumed";

    // The delegate is still asked when it declines, hence the second 1 in the list.
    handles = false;
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
    EXPECT_EQ(offered, QList<int>({1, 1}));

    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
    EXPECT_EQ(offered.size(), 2) << "a multiple-selection table does not ask";

    // With a single row the point y = 140 lies below all rows, so there is no row to offer.
    QStandardItemModel few;
    few.appendRow(new QStandardItem("only"));
    table.setModel(&few);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 140));
    EXPECT_EQ(offered.size(), 2) << "below the last row the table handles the click";
}

TEST_F(Table, FontSetsTheRowHeightAndTheSameFontDoesNotReload)
{
    int requests = 0;
    delegate.tableViewTypeSelectHelperSelectionStrings = [&](SKTableView*, SKTypeSelectHelper*) {
        ++requests;
        return QStringList({"a"});
    };
    table.setTypeSelectHelper(std::make_shared<SKTypeSelectHelper>());
    QFont font = table.font();
    font.setPointSizeF(20);
    table.setFont(font);
    EXPECT_EQ(table.verticalHeader()->defaultSectionSize(),
              int(std::ceil(FontExtensions::defaultViewLineHeight(font))));
    EXPECT_GT(FontExtensions::defaultViewLineHeight(font), QFontMetricsF(font).ascent());
    // Asking for the cache makes the helper fetch its strings, which is the first request. Had the
    // second setFont reloaded the table, the next call would fetch again and the count would be 2.
    table.typeSelectHelper()->searchCache();
    table.setFont(font);
    table.typeSelectHelper()->searchCache();
    EXPECT_EQ(requests, 1) << "the same font again reloads nothing";

    // A cell widget prepared by the table takes over the table's font.
    QWidget cell;
    table.prepareCellView(&cell);
    EXPECT_EQ(cell.font().pointSizeF(), 20);
}

TEST_F(Table, DragImageShowsTheFirstColumnOnly)
{
    QStandardItemModel wide(3, 2);
    table.setModel(&wide);
    table.setColumnWidth(0, 60);
    table.setColumnWidth(1, 90);
    // The image spans from the first to the last dragged row, so rows 0 and 2 give the height of
    // three rows. The last grid line is left out: with rows of 20 that is 3 × 20 - 1 = 59. The
    // width is that of column 0 without its grid line, hence below 60.
    const QPixmap image = table.dragImageForRows({0, 2});
    // The cells without their grid lines.
    EXPECT_EQ(image.deviceIndependentSize().width(), table.visualRect(wide.index(0, 0)).width());
    EXPECT_LT(image.deviceIndependentSize().width(), 60);
    EXPECT_EQ(image.deviceIndependentSize().height(), 3 * table.rowHeight(0) - 1);
}

TEST_F(Table, RowsAreTrackedForImageToolTipsOnlyWhenTheDelegateAnswers)
{
    // The switch alone is not enough: the fixture's delegate has no callback for image contexts,
    // so there would be nothing to show.
    table.setHasImageToolTips(true);
    EXPECT_FALSE(table.tracksImageToolTips());
    SKTableViewDelegate answering;
    // Having the callback is what counts for tracking, even though it returns an empty context.
    answering.tableViewImageContextForRow = [](SKTableView*, int) { return std::shared_ptr<SKImageToolTipContext>(); };
    table.setDelegate(&answering);
    EXPECT_TRUE(table.tracksImageToolTips());
    EXPECT_TRUE(table.viewport()->hasMouseTracking());
    // No button is held, so the viewport gets this move only because mouse tracking is on.
    QTest::mouseMove(table.viewport(), table.visualRect(model.index(2, 0)).center());
    EXPECT_EQ(table.toolTipRow(), 2);
    // Switching off also forgets the row under the pointer, so -1 means that no row is tracked.
    table.setHasImageToolTips(false);
    EXPECT_FALSE(table.viewport()->hasMouseTracking());
    EXPECT_EQ(table.toolTipRow(), -1);
}

} // namespace

#include "SKTableViewTest.moc"
