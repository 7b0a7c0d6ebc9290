/*
 * Feeds a one-column table from a list of items and reports its selection through client blocks.
 * New items arrive in handleTableViewData, which resets the model, then sizes the rows, then fills
 * the visible ones with widgets. Scrolling and viewport resizes lead back to showCellViews, which
 * compares the rows now in sight with the range it recorded last time and touches only the
 * difference. Selection changes reach the client by the selection model's signal, or directly from
 * selectAlone, which silences the signal path while it moves the selection.
 */
#include "ZBTableDataDelegate.h"

#include "SelectedRows.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <cmath>

ZBTableDataDelegate::ZBTableDataDelegate(QTableView* table, const QString& cellIdentifier)
    : table_(table), cellIdentifier_(cellIdentifier)
{
    // setModel gives the table a new selection model, so the connection below has to come after
    // it.
    table->setModel(this);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZBTableDataDelegate::selectionDidChange);
    // A reset deletes the table's cell views.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { firstShownRow_ = lastShownRow_ = 0; });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZBTableDataDelegate::showCellViews);
    // A resize can bring rows into sight without moving the scroll bar, so the viewport is watched
    // as well.
    table->viewport()->installEventFilter(this);
}

std::unique_ptr<ZBTableDataDelegate> ZBTableDataDelegate::make(QTableView* table, const QString& cellIdentifier,
                                                               HeightConfigureBlock height, DidSelectCellBlock didSelect)
{
    std::unique_ptr<ZBTableDataDelegate> delegate(new ZBTableDataDelegate(table, cellIdentifier));
    delegate->heightConfigureBlock_ = std::move(height);
    delegate->didSelectCellBlock_ = std::move(didSelect);
    return delegate;
}

std::unique_ptr<ZBTableDataDelegate>
ZBTableDataDelegate::initWithViewBasedTableViewCellIdentifierConfigureViewBlockCellHeightBlockDidSelectBlock(
    QTableView* table, const QString& cellIdentifier, ConfigureViewBlock configureView, HeightConfigureBlock height,
    DidSelectCellBlock didSelect)
{
    auto delegate = make(table, cellIdentifier, std::move(height), std::move(didSelect));
    delegate->configureViewBlock_ = std::move(configureView);
    return delegate;
}

std::unique_ptr<ZBTableDataDelegate>
ZBTableDataDelegate::initWithTableViewCellIdentifierConfigureCellBlockCellHeightBlockDidSelectBlock(
    QTableView* table, const QString& cellIdentifier, ConfigureCellBlock configureCell, HeightConfigureBlock height,
    DidSelectCellBlock didSelect)
{
    auto delegate = make(table, cellIdentifier, std::move(height), std::move(didSelect));
    delegate->configureCellBlock_ = std::move(configureCell);
    return delegate;
}

ZBTableDataDelegate::~ZBTableDataDelegate()
{
    // The table may already be gone or have been given another model; in either case it is left
    // alone.
    if (table_ && table_->model() == this) {
        table_->viewport()->removeEventFilter(this);
        table_->setModel(nullptr);
    }
}

QVariant ZBTableDataDelegate::itemAtIndexPath(int row) const
{
    return row >= 0 && row < items_.size() ? items_.at(row) : QVariant();
}

void ZBTableDataDelegate::handleTableViewData(const QVariantList& items)
{
    // The reset drops the old cell widgets and empties the recorded range, so placeRows must
    // follow endResetModel: only then does the header have the new rows to size.
    beginResetModel();
    items_ = items;
    endResetModel();
    placeRows();
}

// Row heights come from the block whenever the rows are reloaded, cell views as rows come
// into sight.
void ZBTableDataDelegate::placeRows()
{
    if (!table_)
        return;
    if (heightConfigureBlock_) {
        // Without updates a section's resize leaves the positions of the others alone until all
        // are resized, instead of working them out again for each one.
        QHeaderView* header = table_->verticalHeader();
        const bool updates = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        // Heights are rounded up to whole pixels, so 20.2 becomes 21.
        for (int row = 0; row < items_.size(); ++row)
            header->resizeSection(row, int(std::ceil(heightConfigureBlock_(row, items_.at(row)))));
        header->setUpdatesEnabled(updates);
    }
    // This comes after the resizing because the rows in sight depend on the heights.
    showCellViews();
}

void ZBTableDataDelegate::showCellViews()
{
    if (!table_ || !configureViewBlock_)
        return;
    int first = 0, last = 0;
    if (!items_.isEmpty()) {
        // rowAt gives -1 when the rows end above the bottom edge. Three rows of 20 pixels in a
        // viewport of 100 give -1 and last = 3; with fifty such rows, unscrolled, it gives 4 and
        // last = 5.
        const int bottom = table_->rowAt(table_->viewport()->height() - 1);
        first = std::max(table_->rowAt(0), 0);
        last = bottom < 0 ? int(items_.size()) : bottom + 1;
    }
    // Setting a null index widget makes the table delete the one it held.
    const auto setCellViews = [this](int row, bool shown) {
        for (int column = 0; column < columnCount(); ++column)
            table_->setIndexWidget(index(row, column), shown ? configureViewBlock_(row, items_.at(row), column) : nullptr);
    };
    // Going from [0, 5) to [2, 7) clears rows 0 and 1 here and fills 5 and 6 below; rows 2 to 4
    // keep their widgets and whatever state these hold.
    for (int row = firstShownRow_; row < lastShownRow_; ++row) {
        if (row < first || row >= last)
            setCellViews(row, false);
    }
    for (int row = first; row < last; ++row) {
        if (row < firstShownRow_ || row >= lastShownRow_)
            setCellViews(row, true);
    }
    firstShownRow_ = first;
    lastShownRow_ = last;
}

bool ZBTableDataDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (table_ && watched == table_->viewport() && event->type() == QEvent::Resize)
        showCellViews();
    return QAbstractTableModel::eventFilter(watched, event);
}

int ZBTableDataDelegate::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

int ZBTableDataDelegate::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ZBTableDataDelegate::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !configureCellBlock_ || !index.isValid())
        return {};
    // A cell that shows a view of its own shows no value beneath it.
    if (configureViewBlock_)
        return {};
    return configureCellBlock_(index.row(), itemAtIndexPath(index.row()), index.column());
}

int ZBTableDataDelegate::selectedRow() const
{
    if (!table_ || !table_->selectionModel())
        return -1;
    QItemSelectionModel* selection = table_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current index can stay on a row that is no longer selected, so it counts only if its row
    // is selected.
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    const QList<int> rows = selectedRows(selection);
    return rows.isEmpty() ? -1 : rows.last();
}

void ZBTableDataDelegate::selectAlone(int row)
{
    // With no items selectNext passes -1, so this check must precede any use of the row.
    if (items_.isEmpty() || !table_)
        return;
    // One report, the block's own call below, for a selection that may not even change.
    reportsSelection_ = false;
    // Moving the current index along with the selection lets the next selectedRow call start from
    // this row.
    table_->selectionModel()->setCurrentIndex(index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    reportsSelection_ = true;
    if (didSelectCellBlock_)
        didSelectCellBlock_({items_.at(row)});
}

void ZBTableDataDelegate::selectNext()
{
    // Without a selection -1 + 1 gives row 0. On the last of five rows min(5, 4) stays at 4, and
    // that row is reported again.
    selectAlone(std::min(selectedRow() + 1, int(items_.size()) - 1));
}

void ZBTableDataDelegate::selectLast()
{
    // Steps back one row: 2 gives 1, while 0 and the -1 of no selection both end at 0.
    selectAlone(std::max(selectedRow() - 1, 0));
}

void ZBTableDataDelegate::selectionDidChange()
{
    if (!reportsSelection_ || !table_)
        return;
    const QList<int> rows = selectedRows(table_->selectionModel());
    // The selection has already changed when this block is called, which is why it has no say in
    // it.
    if (shouldSelectCellBlock_)
        shouldSelectCellBlock_(rows);
    QVariantList selected;
    for (int row : rows)
        selected.append(itemAtIndexPath(row));
    if (didSelectCellBlock_)
        didSelectCellBlock_(selected);
}
