#pragma once
// The table-of-contents editor of the sidebar: a tree of the document's outline items
// without the "My Bookmarks" items, which it keeps at the end of the outline root. Choosing
// an item takes the PDF view there; items are added for the current page or a selection,
// renamed in place, pointed at the current reading position, dragged into new places, cut,
// copied, pasted and deleted. Every edit changes the document's outline at once, registers
// its inverse on the view's undo manager and posts the document-change notice.

#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFOutline.h"

#include <QPointer>
#include <QTreeView>
#include <memory>
#include <unordered_map>
#include <vector>

class HVPDFView;
class HVOutlineModel;
class PDFSelection;
class QLabel;

// The sidebar's side of the outline editor; it declares no operations.
class HVOutlineViewDelegate {
public:
    virtual ~HVOutlineViewDelegate() = default;
};

class HVOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit HVOutlineView(QWidget* parent = nullptr);
    ~HVOutlineView() override;

    HVPDFView* pdfView() const { return pdfView_; }
    void setPdfView(HVPDFView* view);
    HVOutlineViewDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVOutlineViewDelegate* delegate) { hvDelegate_ = delegate; }
    bool skipSendAction() const { return skipSendAction_; }

    // The top level shown: the root's children but the bookmark roots, in root order.
    const std::vector<PDFOutlineRef>& outlines() const { return outlines_; }
    // Rebuilds the top level from the document; bookmark roots move to the end of the root.
    void reloadOutlineData();
    // Shows the rows again, keeping the items that were expanded expanded.
    void reloadData();
    void expandRow(int row);
    QLabel* bankTextField() const { return bankTextField_; }
    const std::vector<PDFOutlineRef>& pasteboard_outlines() const { return pasteboardOutlines_; }

    // Selects the row of the view's current page without navigating.
    void scrollOutlineToCurrentPage();
    void doAddOutlineToRootEnd();
    void addOutlineWithSelection(const PDFSelection& selection);

    // Edits; each is also what its undo calls.
    void addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit(const std::vector<PDFOutlineRef>& items,
                                                                const PDFOutlineRef& outline, int index, bool asChild,
                                                                bool needSelect, bool needEdit); // "Add Outline"
    void removeOutlines(const std::vector<PDFOutlineRef>& items);                               // "Delete Outline"
    void moveOutlineToIndexInParent(const PDFOutlineRef& item, int index, const PDFOutlineRef& parent); // "Move Outline"
    void setOutlineLable(const PDFOutlineRef& item, const QString& label);                      // "Rename Outline"
    void setOutlineDestinationAction(const PDFOutlineRef& item, const PDFDestination& destination,
                                     const PDFActionRef& action);                               // "Update Destination"

    // Commands. "Clicked" is the row of the last secondary click.
    void newOutline();
    void newOutlineSub();
    void deleteClicked();
    void updateOutlineDestiantion();
    void del();
    void cut();
    void copy();
    void paste();
    void pasteSpecial();
    void expandAllOutlines();
    void collapseAllOutlines();
    Q_INVOKABLE void goToSelectedOutlineItem();
    enum class Command { NewOutline, NewOutlineSub, DeleteClicked, UpdateDestination, Delete, Cut, Copy, Paste,
                         PasteSpecial, Other };
    bool validateMenuItem(Command command) const;

    bool isHaveItemSelected() const { return selectedItem() != nullptr; }
    bool isHaveItemClicked() const { return clickedItem() != nullptr; }
    PDFOutlineRef selectedItem() const;
    PDFOutlineRef clickedItem() const;
    void setClickedRowForTesting(const QModelIndex& index) { clicked_ = index; }
    QModelIndex indexForItem(const PDFOutlineRef& item) const;
    PDFOutlineRef itemForIndex(const QModelIndex& index) const;

    // The dragged items while a drag of this view runs.
    const std::vector<PDFOutlineRef>& draggedItems() const { return draggedItems_; }
    // Set by the view's own drag while it runs (and by tests, which cannot run one).
    void setDraggedItems(std::vector<PDFOutlineRef> items) { draggedItems_ = std::move(items); }
    // What a drop of this view's items between rows would do; false when it is refused.
    bool canDropItems(const QModelIndex& parent, int row) const;
    bool dropItems(const QModelIndex& parent, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class HVOutlineModel;
    PDFOutlineRef outlineRoot(bool make) const;
    void registerUndo(const QString& name, std::function<void()> inverse);
    void postChange();
    std::vector<PDFOutlineRef> copiesOfClipboard() const;
    void selectItem(const PDFOutlineRef& item, bool navigate);

    QPointer<HVPDFView> pdfView_;
    HVOutlineViewDelegate* hvDelegate_ = nullptr;
    HVOutlineModel* model_ = nullptr;
    QLabel* bankTextField_ = nullptr;
    std::vector<PDFOutlineRef> outlines_;
    std::vector<PDFOutlineRef> draggedItems_;
    std::vector<PDFOutlineRef> pasteboardOutlines_;
    QPersistentModelIndex clicked_;
    bool skipSendAction_ = false;
};
