/*
 * Exercises a table model that turns a list of items into cells, row heights and selection reports
 * through callbacks. The fixture sets one up over three items and records what it reports; the
 * later tests build their own to count the cell views made and to leave callbacks out. Items go in
 * through handleTableViewData(), which replaces the earlier ones, and cells are then read back
 * from the table itself.
 */
#include "uikit/ZBTableDataDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A view-based set-up over the items "a", "b", "c" that records its blocks' calls.
class DataSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text and height both depend on the row, so a cell made for the wrong row shows up: row 2
        // must read "2:c" and be 20 + 2 * 10 = 40 high.
        source = ZBTableDataDelegate::initWithViewBasedTableViewCellIdentifierConfigureViewBlockCellHeightBlockDidSelectBlock(
            &table, "", [](int row, const QVariant& item, int) { return new QLabel(QString("%1:%2").arg(row).arg(item.toString())); },
            [](int row, const QVariant&) { return 20.0 + row * 10; },
            [this](const QVariantList& items) { reports.append(items); });
        source->handleTableViewData({"a", "b", "c"});
    }
    // Replaces the selection with one whole row and makes it current in the same step.
    void select(int row)
    {
        table.selectionModel()->setCurrentIndex(source->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QTableView table;
    // Declared after table so that it is destroyed first, while the table it serves still exists.
    std::unique_ptr<ZBTableDataDelegate> source;
    QList<QVariantList> reports;
};

TEST_F(DataSource, RowsComeFromTheItemsAndTheBlocks)
{
    EXPECT_EQ(table.model(), source.get());
    EXPECT_EQ(source->rowCount(), 3);
    auto* label = qobject_cast<QLabel*>(table.indexWidget(source->index(2, 0)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "2:c");
    EXPECT_EQ(table.rowHeight(0), 20);
    EXPECT_EQ(table.rowHeight(2), 40);
    EXPECT_EQ(source->itemAtIndexPath(1), QVariant("b"));
    // Rows outside 0 to 2 give an invalid QVariant, so callers can test the result instead of the
    // row.
    EXPECT_FALSE(source->itemAtIndexPath(3).isValid());
    EXPECT_FALSE(source->itemAtIndexPath(-1).isValid());

    // New items replace the old ones, and the cell view of row 0 is made again even though the row
    // number is the same.
    source->handleTableViewData({"z"});
    EXPECT_EQ(source->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(table.indexWidget(source->index(0, 0)))->text(), "0:z");
}

// With nothing selected, both directions go to row 0. At the ends the selection stays put: next
// from 2 gives 2, and last from 0 gives 0.
TEST_F(DataSource, SelectNextAndLastStayWithinTheRowsAndAlwaysReport)
{
    struct Case {
        int selected; // -1: none
        bool next;
        int expected;
    };
    const Case cases[] = {{-1, true, 0}, {-1, false, 0}, {0, true, 1}, {1, false, 0},
                          {2, true, 2}, {0, false, 0}, {1, true, 2}};
    for (const Case& c : cases) {
        table.clearSelection();
        if (c.selected >= 0)
            select(c.selected);
        // Drops the reports caused by the set-up, so that only the call under test is counted.
        reports.clear();
        c.next ? source->selectNext() : source->selectLast();
        EXPECT_EQ(table.selectionModel()->selectedRows(), QModelIndexList({source->index(c.expected, 0)}))
            << c.selected << (c.next ? " next" : " last");
        // Holds at the ends too, where the selected row does not change and the selection model
        // alone would have nothing to signal.
        EXPECT_EQ(reports, QList<QVariantList>({{source->itemAtIndexPath(c.expected)}})) << "reported once";
    }
}

TEST_F(DataSource, SelectionIsReportedAndTheShouldSelectBlockCannotVeto)
{
    QList<QList<int>> told;
    source->setShouldSelectCellBlock([&](const QList<int>& rows) { told.append(rows); });
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Select without Clear adds to what is selected, so the second call leaves rows 0 and 2
    // selected together.
    table.selectionModel()->select(QItemSelection(source->index(0, 0), source->index(0, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(QItemSelection(source->index(2, 0), source->index(2, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Both callbacks get the whole selection and not just the row added last: one as row numbers,
    // the other as items.
    EXPECT_EQ(told.last(), QList<int>({0, 2}));
    EXPECT_EQ(reports.last(), QVariantList({"a", "c"}));
    table.clearSelection();
    // Clearing the selection is reported as well, as an empty list.
    EXPECT_EQ(reports.last(), QVariantList());
}

TEST(DataSourceCells, CellViewsAreMadeForTheRowsInSightOnly)
{
    QTableView table;
    // At 20 pixels a row, fewer than ten of the 10000 rows fit, so making a view for each item
    // would break the limit below by far.
    table.resize(200, 150);
    int made = 0;
    auto source = ZBTableDataDelegate::initWithViewBasedTableViewCellIdentifierConfigureViewBlockCellHeightBlockDidSelectBlock(
        &table, "",
        [&made](int row, const QVariant&, int) {
            ++made;
            return new QLabel(QString::number(row));
        },
        [](int, const QVariant&) { return 20.0; }, {});
    table.show();
    QVariantList items;
    for (int i = 0; i < 10000; ++i)
        items << i;
    source->handleTableViewData(items);
    // Lets pending layout and paint work finish, since the rows in sight depend on the final
    // viewport size.
    QApplication::processEvents();

    // Each row in sight has its cell view in its place; no other row has one.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // rowAt() takes viewport coordinates and gives -1 where there is no row; the assertions
        // below catch that before the loop uses the values.
        const int first = table.rowAt(0), last = table.rowAt(table.viewport()->height() - 1);
        ASSERT_GE(first, 0);
        ASSERT_GT(last, first);
        for (int row = first; row <= last; ++row) {
            auto* label = qobject_cast<QLabel*>(table.indexWidget(source->index(row, 0)));
            ASSERT_NE(label, nullptr) << row;
            EXPECT_EQ(label->text(), QString::number(row));
            EXPECT_EQ(label->geometry(), table.visualRect(source->index(row, 0))) << row;
        }
        // Tries the rows just outside the view, both ends and the middle. Those that happen to be
        // in sight are skipped; at the top, first - 1 is -1, whose index is invalid and has no
        // widget.
        for (int row : {first - 1, last + 1, 0, 5000, 9999}) {
            if (row < first || row > last) {
                EXPECT_EQ(table.indexWidget(source->index(row, 0)), nullptr) << row;
            }
        }
        // Leaves room for views made again during layout, but ties the number to the rows in sight
        // and not to the number of items.
        EXPECT_LE(made, 3 * (last - first + 1)) << "cell views made";
    };
    check("filled");
    // Reset before each step so that the limit applies to that step alone.
    made = 0;
    table.scrollTo(source->index(5000, 0));
    // No events are processed after scrolling, so the new rows must have their views as soon as
    // scrollTo() returns.
    check("scrolled");
    made = 0;
    table.resize(200, 400);
    QApplication::processEvents();
    check("resized");
    made = 0;
    source->handleTableViewData(items);
    QApplication::processEvents();
    check("reloaded");
}

TEST(DataSourceCells, CellValuesComeFromTheCellBlockAndStandInForAMissingView)
{
    QTableView table;
    auto source = ZBTableDataDelegate::initWithTableViewCellIdentifierConfigureCellBlockCellHeightBlockDidSelectBlock(
        &table, "cell", [](int row, const QVariant& item, int) { return QString("%1-%2").arg(item.toString()).arg(row); },
        {}, {});
    source->handleTableViewData({"x", "y"});
    // The callback returns text and not a widget, so its result comes out as the display value,
    // and the table has no cell view for the row.
    EXPECT_EQ(source->data(source->index(1, 0), Qt::DisplayRole), QVariant("y-1"));
    EXPECT_EQ(table.indexWidget(source->index(1, 0)), nullptr);
    EXPECT_EQ(source->cellIdentifier(), "cell");
    source->selectNext(); // no did-select block: nothing to report, nothing breaks
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);

    // Takes over the same table with no callbacks and no items; moving the selection must cope
    // with having no row to go to.
    auto empty = ZBTableDataDelegate::initWithTableViewCellIdentifierConfigureCellBlockCellHeightBlockDidSelectBlock(
        &table, "", {}, {}, {});
    empty->selectNext();
    empty->selectLast();
    EXPECT_EQ(empty->rowCount(), 0);
    empty.reset();
    // The first source still exists at this point, but the table does not fall back to it.
    EXPECT_EQ(table.model(), nullptr) << "a released data source leaves the table";
}

} // namespace
