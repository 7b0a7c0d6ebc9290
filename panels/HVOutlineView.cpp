/*
 * Shows a PDF's outline as an editable tree and keeps three things in step: the document's own
 * items, the list of top-level rows, and a lazily built model whose indexes carry raw item
 * pointers. Edits go straight to the document items, register their inverse with the PDF view's
 * undo manager, and post a change notice. After a change of structure, reloadOutlineData must
 * rebuild the top-level list before reloadData resets the model and restores expansion and
 * selection. Selecting a row moves the PDF view and a page change can select a row, so
 * skipSendAction_ is raised to stop one from setting off the other.
 */
#include "HVOutlineView.h"

#include "HVEmptyListLabel.h"
#include "PDFDocumentChangeNotice.h"
#include "foundation/EventExtensions.h"
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFDocument.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>

namespace {

// Compared with the label stored in the document, so it stays untranslated; a translated text
// would not match the same file under another language.
const QString kBookmarkRootLabel = QStringLiteral("My Bookmarks");
constexpr int kMaximumDepth = 512; // deeper than any sound outline; a loop ends there

// A copy of the item with its own copies of the descendants, the item left as it is.
PDFOutlineRef deepCopy(const PDFOutlineRef& item, int depth = 0)
{
    // The copy has no parent until it is inserted somewhere. The action is taken over only when
    // there is no valid destination, in keeping with the rule that an item has one or the other.
    // Below the depth limit children are dropped, which is what ends the recursion in an outline
    // that loops.
    const PDFOutlineRef copy = PDFOutline::create();
    copy->setLabel(item->label());
    copy->setDestination(item->destination());
    if (!item->destination().isValid())
        copy->setAction(item->action());
    copy->setIsOpen(item->isOpen());
    for (int i = 0; depth < kMaximumDepth && i < item->numberOfChildren(); ++i)
        if (const PDFOutlineRef child = item->childAtIndex(i))
            copy->insertChildAtIndex(deepCopy(child, depth + 1), copy->numberOfChildren());
    return copy;
}

// Climbs from the item through its parents, starting with the item itself, so an item counts as
// under itself. With A > B > C, asking about C and A visits C, B, A and gives true; asking about A
// and C gives false. The depth limit ends the climb if the parents form a loop.
bool isSameOrUnder(const PDFOutlineRef& item, const PDFOutlineRef& ancestor)
{
    int depth = 0;
    for (PDFOutlineRef at = item; at && depth < kMaximumDepth; at = at->parent(), ++depth)
        if (at == ancestor)
            return true;
    return false;
}

} // namespace

// The outline as a tree model: a row's internal pointer is its item. Children are listed
// once per reset and kept, and an item that would appear under itself (a loop in the file)
// is left out.
class HVOutlineModel : public QAbstractItemModel {
public:
    explicit HVOutlineModel(HVOutlineView* view) : QAbstractItemModel(view), view_(view) {}

    // Every index handed out earlier is invalid after this. Both maps are emptied together, since
    // childrenOf uses parents_ to decide what to list and leftover entries would hide items that
    // have moved.
    void reset()
    {
        beginResetModel();
        children_.clear();
        parents_.clear();
        endResetModel();
    }

    // A null item stands for the invisible root and gives the view's top-level list. Other lists
    // are built on first request. The reference returned stays good until reset, because adding
    // entries to an unordered_map does not move its elements.
    const std::vector<PDFOutlineRef>& childrenOf(PDFOutline* item) const
    {
        if (!item)
            return view_->outlines_;
        auto found = children_.find(item);
        if (found != children_.end())
            return found->second;
        std::vector<PDFOutlineRef> list;
        for (int i = 0; i < item->numberOfChildren(); ++i) {
            const PDFOutlineRef child = item->childAtIndex(i);
            // A child already entered in parents_ is passed over as well, so an item reached
            // through two parents is listed only under the one asked for first. That keeps
            // parent() unambiguous.
            if (child && !isAncestorOrSelf(child.get(), item) && !parents_.count(child.get())) {
                parents_[child.get()] = item;
                list.push_back(child);
            }
        }
        return children_.emplace(item, std::move(list)).first->second;
    }

    // Follows parents_, the model's own record, rather than the items' parent(), so the answer
    // agrees with the tree as listed. An item found with more than 512 levels from itself to the
    // top yields true for every candidate and so gets no children.
    bool isAncestorOrSelf(PDFOutline* candidate, PDFOutline* item) const
    {
        for (int depth = 0; item && depth < kMaximumDepth; ++depth) {
            if (item == candidate)
                return true;
            auto up = parents_.find(item);
            item = up == parents_.end() ? nullptr : up->second;
        }
        return item != nullptr; // too deep: treated as a loop
    }

    PDFOutline* item(const QModelIndex& index) const { return static_cast<PDFOutline*>(index.internalPointer()); }

    // The raw pointer in the index is backed by the reference held in the child list or in
    // outlines_, so an index must not be used once those lists have been replaced.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const auto& list = childrenOf(parent.isValid() ? item(parent) : nullptr);
        if (row < 0 || row >= int(list.size()) || column != 0)
            return {};
        // Marks the item as top-level. emplace leaves an existing entry alone, so a parent already
        // recorded is not overwritten.
        if (!parent.isValid())
            parents_.emplace(list[size_t(row)].get(), nullptr);
        return createIndex(row, 0, list[size_t(row)].get());
    }

    QModelIndex parent(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return {};
        // Finds the parent's row by searching the grandparent's list, since an index needs the row
        // as well as the pointer. A top-level item has a null entry and so an invalid parent; a
        // top-level parent likewise has a null grandparent, which makes childrenOf return
        // outlines_.
        auto up = parents_.find(item(index));
        PDFOutline* parent = up == parents_.end() ? nullptr : up->second;
        if (!parent)
            return {};
        auto grand = parents_.find(parent);
        const auto& siblings = childrenOf(grand == parents_.end() ? nullptr : grand->second);
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == parent)
                return createIndex(int(i), 0, parent);
        return {};
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // Qt's convention for tree models: only column 0 has children.
        if (parent.column() > 0)
            return 0;
        return int(childrenOf(parent.isValid() ? item(parent) : nullptr).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override
    {
        // Asks the item for its count instead of calling childrenOf, so a collapsed row can show
        // its arrow without its child list being built.
        return parent.isValid() ? item(parent)->numberOfChildren() > 0 : !view_->outlines_.empty();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return item(index)->label();
        if (role == Qt::SizeHintRole)
            return QSize(1, 20); // every row is 20 points high
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The view does the rename so that it gets its undo entry and change notice. No
        // dataChanged is emitted here; the view's queued reload resets the model instead.
        view_->setOutlineLable(view_->itemForIndex(index), value.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The invalid index stands for the top level. Without the drop flag here, nothing could be
        // dropped between top-level rows or on the empty space below them.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
               Qt::ItemIsDropEnabled;
    }

    QStringList mimeTypes() const override { return {HVPasteboardTypePDFOutline}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        auto* data = new QMimeData;
        // The data is empty on purpose: the format only marks the drag as an outline drag, and the
        // items themselves wait in the view's draggedItems_. The label goes along as plain text
        // for targets that take text.
        data->setData(HVPasteboardTypePDFOutline, QByteArray());
        if (!indexes.isEmpty())
            data->setText(item(indexes.first())->label());
        return data;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const override
    {
        // The format alone is not enough: the view also needs items in draggedItems_, so a drag
        // begun in another outline view is refused.
        return data && data->hasFormat(HVPasteboardTypePDFOutline) && view_->canDropItems(parent, row);
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override
    {
        // The view moves the items itself. The model does not override removeRows, so the removal
        // of source rows that Qt attempts after a move drag takes nothing away.
        return canDropMimeData(data, action, row, column, parent) && view_->dropItems(parent, row);
    }

private:
    HVOutlineView* view_;
    mutable std::unordered_map<PDFOutline*, std::vector<PDFOutlineRef>> children_;
    mutable std::unordered_map<PDFOutline*, PDFOutline*> parents_; // null: a top-level item
};

HVOutlineView::HVOutlineView(QWidget* parent) : QTreeView(parent)
{
    model_ = new HVOutlineModel(this);
    setModel(model_);
    setHeaderHidden(true);
    // Lets the tree measure one row for all of them, which holds because data() gives every row
    // the same height.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // In milliseconds: holding a drag over a collapsed item for two seconds opens it, so that a
    // drop can reach its children.
    setAutoExpandDelay(2000);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, QColor::fromRgbF(0.251f, 0.487f, 0.78f));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
    // A selection change already navigates, but double-clicking the row that is selected changes
    // nothing, so this is what goes to its target again.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { goToSelectedOutlineItem(); });

    // A child of the viewport, so it lies over the row area. reloadOutlineData shows or hides it.
    bankTextField_ = HVMakeEmptyListLabel(tr("No Catalog yet"), viewport());
}

HVOutlineView::~HVOutlineView()
{
    // The undo manager belongs to the PDF view's side and can outlive this view, so the entries
    // that target this view are taken out here.
    if (pdfView_ && pdfView_->undoManager())
        pdfView_->undoManager()->removeAllActionsWithTarget(this);
}

void HVOutlineView::setPdfView(HVPDFView* view)
{
    if (view == pdfView_)
        return;
    pdfView_ = view;
    // The rows go at once, and the model is reset with them because its indexes point into these
    // items. The new view's outline is not read here; that takes reloadOutlineData followed by
    // reloadData.
    outlines_.clear();
    model_->reset();
}

// Null without a PDF view or document, and possibly null for a document with no outline. Reading
// passes false; the paths that are about to insert at the top level pass true, which goes through
// documentOutlineRoot when the document is an SKPDFDocument.
PDFOutlineRef HVOutlineView::outlineRoot(bool make) const
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (!document)
        return nullptr;
    if (auto* sk = SKPDFDocument::from(document); sk && make)
        return sk->documentOutlineRoot();
    return document->outlineRoot();
}

// Rebuilds only the top-level list and leaves the model as it was, so reloadData has to follow
// before the rows are used. Bookmark roots are kept out of the list.
void HVOutlineView::reloadOutlineData()
{
    outlines_.clear();
    std::vector<PDFOutlineRef> bookmarkRoots;
    if (const PDFOutlineRef root = outlineRoot(false)) {
        bool bookmarksBeforeOthers = false;
        for (int i = 0; i < root->numberOfChildren(); ++i) {
            const PDFOutlineRef child = root->childAtIndex(i);
            if (!child)
                continue;
            if (child->label() == kBookmarkRootLabel) {
                bookmarkRoots.push_back(child);
            } else {
                // True once an ordinary item follows a bookmark root. With children A, My
                // Bookmarks, B the list becomes A, B and the root is reordered to A, B, My
                // Bookmarks. Row numbers then equal child indexes in the root, which dropItems
                // relies on when it uses a row as an insertion index.
                bookmarksBeforeOthers = bookmarksBeforeOthers || !bookmarkRoots.empty();
                outlines_.push_back(child);
            }
        }
        // Bookmark roots go to the end; a root already in that order is not rewritten.
        if (bookmarksBeforeOthers)
            for (const PDFOutlineRef& bookmarks : bookmarkRoots)
                root->insertChildAtIndex(bookmarks, root->numberOfChildren());
    }
    HVShowEmptyListLabel(bankTextField_, outlines_.empty());
}

void HVOutlineView::reloadData()
{
    // Expanded items stay expanded.
    std::vector<PDFOutlineRef> expanded;
    // Items are remembered instead of indexes because the reset invalidates the indexes.
    // indexBelow steps through the rows on show, so expanded items inside a collapsed one are not
    // visited.
    for (QModelIndex index = model_->index(0, 0, {}); index.isValid(); index = indexBelow(index))
        if (isExpanded(index))
            expanded.push_back(itemForIndex(index));
    const PDFOutlineRef selected = selectedItem();
    model_->reset();
    // An item that is no longer in the tree gives an invalid index and is passed over.
    for (const PDFOutlineRef& item : expanded)
        if (const QModelIndex index = indexForItem(item); index.isValid())
            setExpanded(index, true);
    if (selected) {
        // The old value is saved and put back, not simply cleared, because a reload may run while
        // a caller has the flag raised. Raised, it lets the selection return without moving the
        // PDF view.
        const bool skip = skipSendAction_;
        skipSendAction_ = true;
        if (const QModelIndex index = indexForItem(selected); index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        skipSendAction_ = skip;
    }
}

void HVOutlineView::expandRow(int row)
{
    if (const QModelIndex index = model_->index(row, 0, {}); index.isValid())
        expand(index);
}

// Turns the index's raw pointer back into a reference by finding it among its siblings. A
// top-level index has an invalid parent with a null pointer, for which childrenOf gives outlines_.
PDFOutlineRef HVOutlineView::itemForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const auto* item = static_cast<PDFOutline*>(index.internalPointer());
    for (const PDFOutlineRef& sibling : model_->childrenOf(static_cast<PDFOutline*>(index.parent().internalPointer())))
        if (sibling.get() == item)
            return sibling;
    return nullptr;
}

QModelIndex HVOutlineView::indexForItem(const PDFOutlineRef& item) const
{
    if (!item)
        return {};
    // Collects the item and its ancestors up to, but without, the root, then walks back down
    // looking each one up in the model. For C under B under A the chain is C, B, A, and the rows
    // are found in the order A, B, C. If a link is not listed, as for a removed item or one inside
    // a bookmark root, the result is an invalid index.
    std::vector<PDFOutlineRef> chain;
    const PDFOutlineRef root = outlineRoot(false);
    for (PDFOutlineRef at = item; at && at != root && int(chain.size()) < kMaximumDepth; at = at->parent())
        chain.push_back(at);
    QModelIndex index;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto& siblings = model_->childrenOf(static_cast<PDFOutline*>(index.internalPointer()));
        const auto found = std::find(siblings.begin(), siblings.end(), *it);
        if (found == siblings.end())
            return {};
        index = model_->index(int(found - siblings.begin()), 0, index);
    }
    return index;
}

PDFOutlineRef HVOutlineView::selectedItem() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : itemForIndex(rows.first());
}

PDFOutlineRef HVOutlineView::clickedItem() const { return itemForIndex(clicked_); }

void HVOutlineView::registerUndo(const QString& name, std::function<void()> inverse)
{
    UndoManager* undo = pdfView_ ? pdfView_->undoManager() : nullptr;
    if (!undo)
        return;
    // The inverse captures this view directly, so the guarded pointer is tested before it runs.
    // The inverses are themselves editing methods that register an undo of their own, which is
    // what allows a redo.
    undo->registerUndo(this, [self = QPointer<HVOutlineView>(this), inverse = std::move(inverse)] {
        if (self)
            inverse();
    });
    undo->setActionName(name);
}

void HVOutlineView::postChange()
{
    if (pdfView_ && pdfView_->document())
        PDFDocumentChangeNotice::center().post(pdfView_->document().get());
}

void HVOutlineView::selectItem(const PDFOutlineRef& item, bool navigate)
{
    const QModelIndex index = indexForItem(item);
    if (!index.isValid())
        return;
    const bool skip = skipSendAction_;
    // Without navigation the flag keeps selectionChanged from sending the PDF view to the item;
    // with it the flag is lowered even if a caller had raised it. Either way the earlier value is
    // restored at the end.
    skipSendAction_ = !navigate;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    skipSendAction_ = skip;
}

void HVOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (skipSendAction_)
        return;
    // Raised while the PDF view moves: if the page change leads to scrollOutlineToCurrentPage,
    // that returns at once and the row the user picked stays selected.
    skipSendAction_ = true;
    goToSelectedOutlineItem();
    skipSendAction_ = false;
}

void HVOutlineView::goToSelectedOutlineItem()
{
    if (!pdfView_)
        return;
    pdfView_->unselectAllAnnotiaions();
    const PDFOutlineRef item = selectedItem();
    if (!item)
        return;
    // The destination comes first, and the action is used only when there is no valid one. An item
    // with neither leaves the page where it is.
    if (item->destination().isValid())
        pdfView_->goToDestination(item->destination());
    else if (item->action())
        pdfView_->performAction(item->action());
}

void HVOutlineView::scrollOutlineToCurrentPage()
{
    if (!pdfView_ || !outlineRoot(false) || skipSendAction_)
        return;
    const int current = pdfView_->currentPageIndex();
    // Several items may point to the same page. If the selected one already does, it is kept, so
    // the selection does not jump to the first of them.
    if (const PDFOutlineRef selected = selectedItem()) {
        const PDFPageRef page = PDFOutlineExtensions::page(*selected);
        if (page && page->pageIndex() == current)
            return;
    }
    QModelIndex chosen, previous, last;
    // Goes down the rows on show and takes the first on the current page, or else the last one
    // before it, counting on rows in page order. With rows on pages 0, 4 and 9, page 6 stops at 9
    // and picks the row for 4, and page 12 runs off the end and picks the last row. If the very
    // first page found is already too high, the top row is taken. Rows without a page are skipped.
    for (QModelIndex index = model_->index(0, 0, {}); index.isValid(); index = indexBelow(index)) {
        last = index;
        const PDFPageRef page = PDFOutlineExtensions::page(*static_cast<PDFOutline*>(index.internalPointer()));
        if (!page)
            continue;
        if (page->pageIndex() == current) {
            chosen = index;
            break;
        }
        if (page->pageIndex() > current) {
            chosen = previous.isValid() ? previous : model_->index(0, 0, {});
            break;
        }
        previous = index;
    }
    if (!chosen.isValid())
        chosen = last;
    if (!chosen.isValid())
        return;
    skipSendAction_ = true;
    selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    scrollTo(chosen);
    skipSendAction_ = false;
}

// The one way in for new, pasted and restored items. With an outline given, index counts among its
// children if asChild is set, otherwise among its siblings. Without one, index is ignored and the
// items go to the end of the root.
void HVOutlineView::addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit(const std::vector<PDFOutlineRef>& items,
                                                                           const PDFOutlineRef& outline, int index,
                                                                           bool asChild, bool needSelect, bool needEdit)
{
    if (items.empty()) {
        Beep::beep();
        return;
    }
    PDFOutlineRef parent = outline ? (asChild ? outline : outline->parent()) : nullptr;
    if (!outline) {
        parent = outlineRoot(true);
        // This is behind any bookmark roots; the reload below then moves those to the end again,
        // so the new items finish as the last ordinary rows.
        index = parent ? parent->numberOfChildren() : 0;
    }
    if (!parent) {
        Beep::beep();
        return;
    }
    // One entry covers the whole batch, so a paste of several items is undone in one step.
    registerUndo(tr("Add Outline"), [this, items] { removeOutlines(items); });
    // Consecutive indexes keep the given order: three items at index 2 land at 2, 3 and 4.
    for (size_t i = 0; i < items.size(); ++i)
        parent->insertChildAtIndex(items[i], index + int(i));
    // Expanding, selecting and editing all need indexes from the reset model, so both reloads come
    // first.
    reloadOutlineData();
    reloadData();
    if (asChild)
        if (const QModelIndex parentIndex = indexForItem(parent); parentIndex.isValid())
            expand(parentIndex);
    if (needSelect) {
        selectItem(items.back(), false);
        if (needEdit)
            edit(indexForItem(items.back()));
    }
    postChange();
}

void HVOutlineView::removeOutlines(const std::vector<PDFOutlineRef>& items)
{
    if (items.empty()) {
        Beep::beep();
        return;
    }
    UndoManager* undo = pdfView_ ? pdfView_->undoManager() : nullptr;
    // Each item's own place, taken before any goes. Undo puts them back in the reverse
    // order of registering, so registering from the highest index down puts every one back
    // at its index.
    struct Place {
        PDFOutlineRef item, parent;
        int index;
    };
    std::vector<Place> places;
    for (const PDFOutlineRef& item : items)
        if (item)
            places.push_back({item, item->parent(), item->index()});
    // For items at indexes 1 and 4 of one parent, 4 is registered first and 1 last. Undo then
    // inserts at 1 before 4, and by then the list is long enough for 4 to be the old place again.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.index > b.index; });
    if (undo)
        undo->beginUndoGrouping();
    // Each item has its own entry because parents and indexes differ; the grouping makes them a
    // single undo step.
    for (const Place& place : places)
        registerUndo(tr("Delete Outline"), [this, place] {
            addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit({place.item}, place.parent, place.index, true, false,
                                                                  false);
        });
    if (undo)
        undo->endUndoGrouping();
    for (const Place& place : places)
        place.item->removeFromParent();
    postChange();
    reloadOutlineData();
    reloadData();
}

void HVOutlineView::moveOutlineToIndexInParent(const PDFOutlineRef& item, int index, const PDFOutlineRef& parent)
{
    if (!parent || !item) {
        Beep::beep();
        return;
    }
    // Taken before the insertion, which changes both. Whether anything moved is only known
    // afterwards by comparing, so the undo entry is registered after the change and a move to the
    // same place leaves none.
    const PDFOutlineRef oldParent = item->parent();
    const int oldIndex = item->index();
    parent->insertChildAtIndex(item, index);
    if (item->parent() == oldParent && item->index() == oldIndex) {
        Beep::beep();
        return;
    }
    registerUndo(tr("Move Outline"), [this, item, oldIndex, oldParent] {
        moveOutlineToIndexInParent(item, oldIndex, oldParent);
    });
    reloadOutlineData();
    reloadData();
    postChange();
}

void HVOutlineView::setOutlineLable(const PDFOutlineRef& item, const QString& label)
{
    // Closing the editor without a change ends here, so it leaves no undo entry and posts no
    // notice.
    if (!item || item->label() == label)
        return;
    const QString old = item->label();
    registerUndo(tr("Rename Outline"), [this, item, old] { setOutlineLable(item, old); });
    item->setLabel(label);
    // A rename may come from the row's own editor, which must not go while it commits.
    QMetaObject::invokeMethod(
        this,
        [this] {
            reloadOutlineData();
            reloadData();
        },
        Qt::QueuedConnection);
    postChange();
}

void HVOutlineView::setOutlineDestinationAction(const PDFOutlineRef& item, const PDFDestination& destination,
                                                const PDFActionRef& action)
{
    if (!item)
        return;
    // Both are saved, whichever is in use, so that undo can bring back an action replaced by a
    // destination. Labels and structure stay the same, so no reload is needed.
    const PDFDestination oldDestination = item->destination();
    const PDFActionRef oldAction = item->action();
    registerUndo(tr("Update Destination"), [this, item, oldDestination, oldAction] {
        setOutlineDestinationAction(item, oldDestination, oldAction);
    });
    // A PDF outline item holds a destination or an action, never both.
    item->setAction(destination.isValid() ? nullptr : action);
    item->setDestination(destination);
    postChange();
}

void HVOutlineView::newOutline()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const PDFOutlineRef item = document ? document->newOutlineWithPDFView(*pdfView_) : nullptr;
    if (!item) {
        Beep::beep();
        return;
    }
    const PDFOutlineRef clicked = clickedItem();
    // Goes in as the next sibling of the clicked item and opens for editing. With nothing clicked
    // the null outline sends it to the end of the root, and the 0 is not used.
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit({item}, clicked, clicked ? clicked->index() + 1 : 0, false,
                                                           true, true);
}

void HVOutlineView::newOutlineSub()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const PDFOutlineRef item = document ? document->newOutlineWithPDFView(*pdfView_) : nullptr;
    const PDFOutlineRef clicked = clickedItem();
    if (!item || !clicked) {
        Beep::beep();
        return;
    }
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit({item}, clicked, clicked->numberOfChildren(), true, true,
                                                           true);
}

void HVOutlineView::doAddOutlineToRootEnd()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const PDFOutlineRef item = document ? document->newOutlineWithPDFView(*pdfView_) : nullptr;
    if (!item) {
        Beep::beep();
        return;
    }
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit({item}, nullptr, 0, false, true, false);
}

void HVOutlineView::addOutlineWithSelection(const PDFSelection& selection)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const PDFOutlineRef item = document ? document->newOutlineWithPDFSelection(selection) : nullptr;
    if (!item) {
        Beep::beep();
        return;
    }
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit({item}, nullptr, 0, false, false, false);
}

void HVOutlineView::deleteClicked()
{
    const PDFOutlineRef clicked = clickedItem();
    clicked ? removeOutlines({clicked}) : Beep::beep();
}

void HVOutlineView::updateOutlineDestiantion()
{
    const PDFOutlineRef clicked = clickedItem();
    if (!clicked || !pdfView_) {
        Beep::beep();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, tr("Set current read destiantion?"),
                                tr("Set current read destiantion?"), QMessageBox::NoButton, window());
    box->setInformativeText(tr("You will set the current pdf viewer's destiantion as this outline's destiantion."));
    QPushButton* update = box->addButton(tr("Update"), QMessageBox::AcceptRole);
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The box is opened without waiting, so the handler runs later: it holds the item rather than
    // an index, which a reload could invalidate, and checks that the PDF view still exists. The
    // destination is read when Update is pressed, not when the box opens. The null action clears
    // any action the item had.
    connect(box, &QMessageBox::buttonClicked, this,
            [this, clicked, update, view = QPointer<HVPDFView>(pdfView_)](QAbstractButton* button) {
                if (button != static_cast<QAbstractButton*>(update) || !view || !view->currentPage())
                    return;
                setOutlineDestinationAction(clicked, SKPDFDocument::destinationShownInView(*view), nullptr);
            });
    box->open();
}

void HVOutlineView::del()
{
    const PDFOutlineRef selected = selectedItem();
    selected ? removeOutlines({selected}) : Beep::beep();
}

void HVOutlineView::copy()
{
    const PDFOutlineRef selected = selectedItem();
    if (!selected) {
        Beep::beep();
        return;
    }
    // The system clipboard gets only the label. The copied branch is a snapshot, so renaming or
    // deleting the original later does not change what is pasted.
    QApplication::clipboard()->setText(selected->label());
    pasteboardOutlines_ = {deepCopy(selected)};
}

void HVOutlineView::cut()
{
    if (!selectedItem()) {
        Beep::beep();
        return;
    }
    // The copy has to come first, since deleting takes away the selection it reads.
    copy();
    del();
}

// Every paste inserts items of its own, so pasting twice gives two copies.
std::vector<PDFOutlineRef> HVOutlineView::copiesOfClipboard() const
{
    std::vector<PDFOutlineRef> copies;
    for (const PDFOutlineRef& item : pasteboardOutlines_)
        copies.push_back(deepCopy(item));
    return copies;
}

void HVOutlineView::paste()
{
    if (pasteboardOutlines_.empty()) {
        Beep::beep();
        return;
    }
    const PDFOutlineRef selected = selectedItem();
    // Pastes after the selected item as a sibling, or at the end of the root when nothing is
    // selected, which is why the Paste command asks only for something to paste.
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit(copiesOfClipboard(), selected,
                                                           selected ? selected->index() + 1 : 0, false, true, true);
}

void HVOutlineView::pasteSpecial()
{
    const PDFOutlineRef selected = selectedItem();
    if (pasteboardOutlines_.empty() || !selected) {
        Beep::beep();
        return;
    }
    addOutlinesWithOutlineAtIndexAsChildNeedSelectNeedEdit(copiesOfClipboard(), selected, selected->numberOfChildren(),
                                                           true, true, true);
}

void HVOutlineView::expandAllOutlines() { expandAll(); }
void HVOutlineView::collapseAllOutlines() { collapseAll(); }

bool HVOutlineView::validateMenuItem(Command command) const
{
    switch (command) {
    case Command::Cut:
    case Command::Copy:
        return isHaveItemSelected();
    case Command::PasteSpecial:
        return isHaveItemSelected() && !pasteboardOutlines_.empty();
    case Command::Paste:
        return !pasteboardOutlines_.empty();
    case Command::NewOutlineSub:
    case Command::DeleteClicked:
    case Command::UpdateDestination:
        return isHaveItemClicked();
    default:
        return true;
    }
}

void HVOutlineView::keyPressEvent(QKeyEvent* event)
{
    // While a label is being edited the keys go to the base class; otherwise Backspace here would
    // delete the item instead of a character.
    if (state() == QAbstractItemView::EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const char16_t key = EventExtensions::firstCharacter(event);
    const Qt::KeyboardModifiers modifiers = EventExtensions::standardModifierFlags(event);
    if ((key == 13 || key == 3 || key == 10) && modifiers == Qt::NoModifier) {
        goToSelectedOutlineItem();
    } else if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
               modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        event->key() == Qt::Key_Left ? collapseAllOutlines() : expandAllOutlines();
    } else if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && modifiers == Qt::NoModifier) {
        del();
    } else {
        QTreeView::keyPressEvent(event);
    }
}

void HVOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Set before the menu is built, because validateMenuItem and the New, Update and Delete
    // commands go by the clicked row, while Cut, Copy and Paste go by the selection. Selecting the
    // row makes the two agree. A click on empty space leaves the selection alone and disables the
    // commands that need a clicked item.
    clicked_ = indexAt(event->pos());
    if (clicked_.isValid())
        selectionModel()->setCurrentIndex(clicked_, QItemSelectionModel::ClearAndSelect);
    QMenu menu(this);
    const auto add = [&](const QString& title, Command command, void (HVOutlineView::*run)()) {
        menu.addAction(title, this, run)->setEnabled(validateMenuItem(command));
    };
    add(tr("New Outline"), Command::NewOutline, &HVOutlineView::newOutline);
    add(tr("New Child Outline"), Command::NewOutlineSub, &HVOutlineView::newOutlineSub);
    add(tr("Update Destination"), Command::UpdateDestination, &HVOutlineView::updateOutlineDestiantion);
    add(tr("Delete"), Command::DeleteClicked, &HVOutlineView::deleteClicked);
    menu.addSeparator();
    add(tr("Cut"), Command::Cut, &HVOutlineView::cut);
    add(tr("Copy"), Command::Copy, &HVOutlineView::copy);
    add(tr("Paste"), Command::Paste, &HVOutlineView::paste);
    add(tr("Paste as Child"), Command::PasteSpecial, &HVOutlineView::pasteSpecial);
    menu.addSeparator();
    add(tr("Expand All"), Command::Other, &HVOutlineView::expandAllOutlines);
    add(tr("Collapse All"), Command::Other, &HVOutlineView::collapseAllOutlines);
    menu.exec(event->globalPos());
}

void HVOutlineView::startDrag(Qt::DropActions supportedActions)
{
    // The base call runs the whole drag and returns when it is over, so the list is filled only
    // for that time. The drop checks use it to recognise this view's own drag.
    draggedItems_.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (const PDFOutlineRef item = itemForIndex(index))
            draggedItems_.push_back(item);
    QTreeView::startDrag(supportedActions);
    draggedItems_.clear();
}

bool HVOutlineView::canDropItems(const QModelIndex& parent, int row) const
{
    // Only this view's own items, dropped between items, never under themselves.
    if (draggedItems_.empty() || (row < 0 && parent.isValid()))
        return false;
    // The target is tested against each dragged item, because an item moved into itself or its own
    // branch would make a loop cut off from the root.
    const PDFOutlineRef target = parent.isValid() ? itemForIndex(parent) : outlineRoot(false);
    for (const PDFOutlineRef& dragged : draggedItems_)
        if (target && isSameOrUnder(target, dragged))
            return false;
    return true;
}

bool HVOutlineView::dropItems(const QModelIndex& parentIndex, int row)
{
    if (!canDropItems(parentIndex, row))
        return false;
    if (state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    const PDFOutlineRef parent = parentIndex.isValid() ? itemForIndex(parentIndex) : outlineRoot(true);
    if (!parent)
        return false;
    // A negative row gets this far only for a drop on empty space, since canDropItems refuses
    // drops onto an item. It means the end of the listed rows, which is in front of any bookmark
    // roots.
    int insertion = row < 0 ? (parentIndex.isValid() ? parent->numberOfChildren() : int(outlines_.size())) : row;
    // A copy, because startDrag empties draggedItems_ before the queued selection below may run.
    const std::vector<PDFOutlineRef> dragged = draggedItems_;
    for (const PDFOutlineRef& item : dragged) {
        if (item->parent() == parent) {
            if (item->index() == insertion) {
                ++insertion;
                continue;
            }
            // The drop row counts the item in its old place. In A B C D, dropping B between C and
            // D gives row 3; B sits at 1, below 3, so the index becomes 2 and the result is A C B
            // D. An item already at the insertion index is left where it is, and the next one goes
            // after it.
            if (item->index() < insertion)
                --insertion;
        }
        moveOutlineToIndexInParent(item, insertion, parent);
        ++insertion;
    }
    if (const QModelIndex index = indexForItem(parent); index.isValid())
        expand(index);
    // The dragged rows become the selection once the drag's own mouse handling is over,
    // which would otherwise select the row pressed on before the move.
    QMetaObject::invokeMethod(
        this,
        [this, dragged] {
            // Keeps the PDF view on its page while the moved rows are selected again.
            skipSendAction_ = true;
            selectionModel()->clearSelection();
            for (const PDFOutlineRef& item : dragged)
                if (const QModelIndex index = indexForItem(item); index.isValid())
                    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
            skipSendAction_ = false;
        },
        Qt::QueuedConnection);
    return true;
}
