#pragma once
// The list control of the side panels: a table with a fixed key map (Return and Enter run the
// double action, Backspace and Delete delete, space pages, Home and End scroll, left and right
// arrows are reported, Ctrl+C and Ctrl+V copy and paste), type-ahead selection, copy, paste
// and delete carried out by its delegate after the delegate's own permission tests, and a
// table-wide font that also sets the row height. Qt's own keyboard search is off: only the
// type-ahead helper selects by typing, input methods and dead keys included.

#include "SKTypeSelectHelper.h"

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QClipboard;
class SKImageToolTipContext;
class SKTableView;

// The operations a table's delegate may answer; an empty function is one it does not answer.
// Rows are given in ascending order.
struct SKTableViewDelegate {
    std::function<void(SKTableView*, const QList<int>&)> tableViewDeleteRowsWithIndexes;
    // Not answered: deleting is allowed. Likewise for copying and pasting.
    std::function<bool(SKTableView*, const QList<int>&)> tableViewCanDeleteRowsWithIndexes;
    std::function<void(SKTableView*, const QList<int>&)> tableViewCopyRowsWithIndexes;
    std::function<bool(SKTableView*, const QList<int>&)> tableViewCanCopyRowsWithIndexes;
    std::function<void(SKTableView*, QClipboard*)> tableViewPasteFromPasteboard;
    std::function<bool(SKTableView*, QClipboard*)> tableViewCanPasteFromPasteboard;
    std::function<void(SKTableView*)> tableViewMoveLeft;
    std::function<void(SKTableView*)> tableViewMoveRight;
    // A Ctrl-click on a row of a single-selection table; true when the delegate handled it.
    std::function<bool(SKTableView*, int row)> tableViewCommandSelectRow;
    // Its presence turns the rows' image tool-tip tracking on.
    std::function<std::shared_ptr<SKImageToolTipContext>(SKTableView*, int row)> tableViewImageContextForRow;
    std::function<QStringList(SKTableView*, SKTypeSelectHelper*)> tableViewTypeSelectHelperSelectionStrings;
    std::function<void(SKTableView*, SKTypeSelectHelper*, const QString&)>
        tableViewTypeSelectHelperDidFailToFindMatchForSearchString;
    // A null string when the search ended.
    std::function<void(SKTableView*, SKTypeSelectHelper*, const QString&)> tableViewTypeSelectHelperUpdateSearchString;
};

class SKTableView : public QTableView, public SKTypeSelectDelegate {
    Q_OBJECT
public:
    explicit SKTableView(QWidget* parent = nullptr);
    ~SKTableView() override;

    // Not owned.
    SKTableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(SKTableViewDelegate* delegate);

    std::shared_ptr<SKTypeSelectHelper> typeSelectHelper() const { return typeSelectHelper_; }
    // The table becomes the helper's delegate; a helper it replaces is detached.
    void setTypeSelectHelper(std::shared_ptr<SKTypeSelectHelper> helper);

    // The double action: a method of the target called by name when the user presses Return
    // or Enter or double-clicks a row. A missing or undeliverable action beeps on the keys.
    void setDoubleAction(QObject* target, const char* method);

    // Reloads every row; the type-ahead strings are asked for again. Model changes do the same.
    void reloadData();

    bool canDelete() const;
    bool canCopy() const;
    bool canPaste() const;
    // Each beeps when the delegate cannot act.
    void del();
    void copy();
    void paste();
    enum class Command { Delete, Copy, Paste, SelectAll, DeselectAll, Other };
    bool validateMenuItem(Command command) const;

    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();
    void moveLeft();
    void moveRight();

    // The table-wide font: every cell draws with it and the row height follows it. Setting the
    // font held already does nothing.
    void setFont(const QFont& font);
    bool hasTableFont() const { return hasTableFont_; }
    // Gives a cell view the table font, when one is set.
    void prepareCellView(QWidget* view) const;

    bool hasImageToolTips() const { return hasImageToolTips_; }
    void setHasImageToolTips(bool on);
    // Whether rows are tracked for image tool tips: the switch is on and the delegate answers
    // for a row's image context.
    bool tracksImageToolTips() const;
    // The row under the pointer while rows are tracked, else -1.
    int toolTipRow() const { return toolTipRow_; }

    bool supportsQuickLook() const { return supportsQuickLook_; }
    void setSupportsQuickLook(bool on) { supportsQuickLook_ = on; }

    // Whether a table that selects one row at most may also select none.
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool on) { allowsEmptySelection_ = on; }

    QList<int> selectedRowIndexes() const;
    // The drag picture of the rows: their cells in the first column only.
    QPixmap dragImageForRows(const QList<int>& rows) const;

    // SKTypeSelectDelegate
    QStringList typeSelectHelperSelectionStrings(SKTypeSelectHelper* helper) override;
    qsizetype typeSelectHelperCurrentlySelectedIndex(SKTypeSelectHelper* helper) override;
    void typeSelectHelperSelectItemAtIndex(SKTypeSelectHelper* helper, qsizetype index) override;
    void typeSelectHelperDidFailToFindMatchForSearchString(SKTypeSelectHelper* helper, const QString& string) override;
    void typeSelectHelperUpdateSearchString(SKTypeSelectHelper* helper, const QString& string) override;

    void setModel(QAbstractItemModel* model) override;
    void keyboardSearch(const QString&) override {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void runDoubleAction(bool beepWhenMissing);
    void reloadTypeSelectStrings();
    void updateToolTipTracking();
    bool isMultipleSelection() const;

    SKTableViewDelegate* delegate_ = nullptr;
    std::shared_ptr<SKTypeSelectHelper> typeSelectHelper_;
    QPointer<QObject> doubleActionTarget_;
    QByteArray doubleAction_;
    bool hasImageToolTips_ = false;
    bool supportsQuickLook_ = false;
    bool hasTableFont_ = false;
    bool allowsEmptySelection_ = true;
    int toolTipRow_ = -1;
    QList<QMetaObject::Connection> modelConnections_;
};
