#pragma once
// The bookmarks pane: the children of the document's "My Bookmarks" outline item, one row
// each with its title and page. Choosing rows goes to the last chosen bookmark; titles are
// renamed in place; bookmarks are added for the current page or a selection and deleted.
// Every change posts the document-change notice; none is undoable.

#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFOutline.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

class HVPDFView;
class HVBookmarksModel;
class PDFSelection;
class QLabel;
class QListView;
class QMenu;

class HVBookmarksController : public QWidget {
    Q_OBJECT
public:
    explicit HVBookmarksController(QWidget* parent = nullptr);

    HVPDFView* pdfView() const { return pdfView_; }
    void setPdfView(HVPDFView* view) { pdfView_ = view; }
    QListView* table() const { return table_; }
    QMenu* menu_delete() const { return menuDelete_; }
    QLabel* bankTextField() const { return bankTextField_; }
    const std::vector<PDFOutlineRef>& datas() const { return datas_; }

    // Lists the document's bookmarks again.
    void reloadBookmarks();
    // A bookmark of the current page, named after the selection when one is given.
    void addBookmarkWithSelection(const PDFSelection* selection);
    void removeAllBookmarksAction();
    // Deletes the bookmarks of the selected rows.
    void del();
    void goToSelectedOutlineItem();
    void showBankViewIfNeed();

    // The row editors' reports: a title typed (the bookmark follows at once) and an edit ended.
    void HVBookmarkCellTextDidChange(int row, const QString& text);
    void HVBookmarkCellTextDidEndEditing(int row, const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void postChange();
    void removeRows(const std::vector<int>& rows);

    QPointer<HVPDFView> pdfView_;
    QListView* table_ = nullptr;
    HVBookmarksModel* model_ = nullptr;
    QMenu* menuDelete_ = nullptr;
    QLabel* bankTextField_ = nullptr;
    std::vector<PDFOutlineRef> datas_;
};

// A bookmark row: its title over its page, and the title's editor. Return ends the edit.
class HVBookmarkCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HVBookmarkCell(HVBookmarksController* controller);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HVBookmarksController* controller_;
};
