#pragma once
// Serves one table as its model and selection listener, turning the table's per-row
// questions into calls of blocks given by the client, over an ordered list of items. Cell
// views are made for the rows in sight only, as the table scrolls, is resized or reloads;
// those of rows out of sight are deleted.

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>

class ZBTableDataDelegate : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value shown in a cell.
    using ConfigureCellBlock = std::function<QVariant(int row, const QVariant& item, int column)>;
    // The widget shown in a cell while its row is in sight; the table takes it over.
    using ConfigureViewBlock = std::function<QWidget*(int row, const QVariant& item, int column)>;
    using HeightConfigureBlock = std::function<double(int row, const QVariant& item)>;
    // Told the rows about to be selected; it cannot prevent the selection.
    using ShouldSelectCellBlock = std::function<void(const QList<int>& rows)>;
    // The items of the selected rows, in row order.
    using DidSelectCellBlock = std::function<void(const QVariantList& items)>;

    // Each makes the delegate the table's model and starts with no items.
    static std::unique_ptr<ZBTableDataDelegate>
    initWithViewBasedTableViewCellIdentifierConfigureViewBlockCellHeightBlockDidSelectBlock(
        QTableView* table, const QString& cellIdentifier, ConfigureViewBlock configureView,
        HeightConfigureBlock height, DidSelectCellBlock didSelect);
    static std::unique_ptr<ZBTableDataDelegate> initWithTableViewCellIdentifierConfigureCellBlockCellHeightBlockDidSelectBlock(
        QTableView* table, const QString& cellIdentifier, ConfigureCellBlock configureCell, HeightConfigureBlock height,
        DidSelectCellBlock didSelect);
    ~ZBTableDataDelegate() override;

    const QVariantList& items() const { return items_; }
    // The item of the row; invalid outside the items.
    QVariant itemAtIndexPath(int row) const;
    // Shows these items in place of the old ones.
    void handleTableViewData(const QVariantList& items);

    // Select the row after / before the selected one (row 0 without a selection), staying
    // within the rows, and report it to the did-select block.
    void selectNext();
    void selectLast();

    QTableView* table() const { return table_; }
    QString cellIdentifier() const { return cellIdentifier_; }
    void setCellIdentifier(const QString& identifier) { cellIdentifier_ = identifier; }
    void setConfigureCellBlock(ConfigureCellBlock block) { configureCellBlock_ = std::move(block); }
    void setConfigureViewBlock(ConfigureViewBlock block) { configureViewBlock_ = std::move(block); }
    void setHeightConfigureBlock(HeightConfigureBlock block) { heightConfigureBlock_ = std::move(block); }
    void setShouldSelectCellBlock(ShouldSelectCellBlock block) { shouldSelectCellBlock_ = std::move(block); }
    void setDidSelectCellBlock(DidSelectCellBlock block) { didSelectCellBlock_ = std::move(block); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    explicit ZBTableDataDelegate(QTableView* table, const QString& cellIdentifier);
    static std::unique_ptr<ZBTableDataDelegate> make(QTableView* table, const QString& cellIdentifier,
                                                     HeightConfigureBlock height, DidSelectCellBlock didSelect);
    void placeRows();
    // Makes the cell views of the rows in sight and deletes the others.
    void showCellViews();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void selectAlone(int row);
    void selectionDidChange();
    // The table's selected row: the current row when it is selected, else the last selected one.
    int selectedRow() const;

    QPointer<QTableView> table_;
    QString cellIdentifier_;
    QVariantList items_;
    ConfigureCellBlock configureCellBlock_;
    ConfigureViewBlock configureViewBlock_;
    HeightConfigureBlock heightConfigureBlock_;
    ShouldSelectCellBlock shouldSelectCellBlock_;
    DidSelectCellBlock didSelectCellBlock_;
    bool reportsSelection_ = true;
    // The rows [first, last) that have cell views.
    int firstShownRow_ = 0;
    int lastShownRow_ = 0;
};
