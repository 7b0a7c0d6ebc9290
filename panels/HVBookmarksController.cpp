/*
 * Presents a document's bookmarks as an editable list and writes each rename or deletion through
 * to the outline objects themselves. The controller's datas_ vector is the shared state: the model
 * answers from it, the cell measures from it, and a row number is simply an index into it.
 * Selecting rows leads to goToSelectedOutlineItem, which moves the PDF view, while typing in a
 * row's editor goes from the cell back to the controller rather than through the model. Changes to
 * the vector must therefore be matched by a model reset or a begin and end removal, or the view's
 * rows and the indexes drift apart.
 */
#include "HVBookmarksController.h"

#include "HVEmptyListLabel.h"
#include "PDFDocumentChangeNotice.h"
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFDocument.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "uikit/SelectedRows.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using namespace PDFOutlineExtensions;

// The bookmarks as a list model over the controller's datas.
class HVBookmarksModel : public QAbstractListModel {
public:
    explicit HVBookmarksModel(HVBookmarksController* owner) : QAbstractListModel(owner), owner_(owner) {}
    int rowCount(const QModelIndex& parent) const override
    {
        // The list is flat, so a valid parent, meaning one of the rows, has no children.
        return parent.isValid() ? 0 : int(owner_->datas().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const PDFOutline& bookmark = *owner_->datas()[size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return bookmarkTitle(bookmark);
        // The painter fetches its second line under this role; the display, edit and tooltip roles
        // all give the title.
        if (role == Qt::UserRole)
            return bookmarkSubTitle(bookmark);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // ItemIsEditable is what lets the list's double-click and edit-key triggers open the title
        // editor.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    // The begin and end calls are protected in Qt's model class, so this and the methods below
    // open them to the controller, which owns the data.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Must be called before the row is erased from datas_, with endRemove right after, so the view
    // can adjust its selection and indexes.
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void changed(int row) { emit dataChanged(index(row), index(row)); }

private:
    HVBookmarksController* owner_;
};

HVBookmarksController::HVBookmarksController(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new QListView(this);
    table_->setObjectName(QStringLiteral("bookmarksTable"));
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setFrameShape(QFrame::NoFrame);
    // The model must be set before the selection signal is connected below, because setModel gives
    // the view a new selection model and a connection to an earlier one would hear nothing.
    model_ = new HVBookmarksModel(this);
    table_->setModel(model_);
    table_->setItemDelegate(new HVBookmarkCell(this));
    // The filter sits on the list itself; a title editor is a separate widget inside the viewport,
    // so its key presses do not pass through here first.
    table_->installEventFilter(this);
    layout->addWidget(table_);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HVBookmarksController::goToSelectedOutlineItem);

    menuDelete_ = new QMenu(this);
    menuDelete_->addAction(tr("Delete"), this, &HVBookmarksController::del);

    bankTextField_ = HVMakeEmptyListLabel(tr("No Bookmark yet"), table_->viewport());
    // Runs last because it resets the model and shows or hides the label, so both must exist. With
    // no view set yet, it leaves the list empty.
    reloadBookmarks();
}

// Looks for the "My Bookmarks" item among the root's direct children before asking the document
// for its bookmarks, and leaves datas_ empty when there is no view, document, root or such item.
void HVBookmarksController::reloadBookmarks()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    // Reading the bookmarks never adds a bookmark root to a document that has none.
    datas_.clear();
    if (document && document->outlineRoot()) {
        const PDFOutlineRef root = document->outlineRoot();
        for (int i = 0; i < root->numberOfChildren(); ++i)
            if (const PDFOutlineRef child = root->childAtIndex(i); child && child->label() == QLatin1String("My Bookmarks")) {
                datas_ = document->myBookmarks();
                break;
            }
    }
    model_->reset();
    showBankViewIfNeed();
}

// Also places the label again from the viewport's present size.
void HVBookmarksController::showBankViewIfNeed()
{
    HVShowEmptyListLabel(bankTextField_, datas_.empty());
}

void HVBookmarksController::postChange()
{
    if (pdfView_ && pdfView_->document())
        PDFDocumentChangeNotice::center().post(pdfView_->document().get());
}

// Beeps and changes nothing when there is no document or the document makes no bookmark. A new
// bookmark goes after the existing children, and the list is then read again from the outline
// instead of being patched.
void HVBookmarksController::addBookmarkWithSelection(const PDFSelection* selection)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const PDFOutlineRef bookmark = document ? document->newBookmarkWithPDFViewSelection(*pdfView_, selection) : nullptr;
    if (!bookmark) {
        Beep::beep();
        return;
    }
    if (const PDFOutlineRef root = document->myBookmarkRoot()) {
        root->insertChildAtIndex(bookmark, root->numberOfChildren());
        reloadBookmarks();
    }
    postChange();
}

// Expects ascending row numbers and erases from the back, so the numbers still to come stay valid.
// For rows 1 and 3, row 3 goes first and row 1 is still row 1; the other way round, the old row 3
// would already have become row 2.
void HVBookmarksController::removeRows(const std::vector<int>& rows)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        model_->beginRemove(*it);
        datas_.erase(datas_.begin() + *it);
        model_->endRemove();
    }
}

void HVBookmarksController::del()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    const QList<int> rows = selectedRows(table_->selectionModel());
    if (!document || rows.isEmpty())
        return;
    // The outline items are collected while the row numbers still match datas_; holding the
    // references also keeps the items alive through the removal.
    std::vector<PDFOutlineRef> bookmarks;
    for (int row : rows)
        bookmarks.push_back(datas_[size_t(row)]);
    document->removeBookmarks(bookmarks);
    postChange();
    removeRows(std::vector<int>(rows.begin(), rows.end()));
}

void HVBookmarksController::removeAllBookmarksAction()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (!document)
        return;
    document->removeAllBookmarks();
    postChange();
    datas_.clear();
    model_->reset();
}

// Runs on every selection change, including one that clears the selection, hence the empty check.
// With several rows selected, the last one in the row list decides.
void HVBookmarksController::goToSelectedOutlineItem()
{
    const QList<int> rows = selectedRows(table_->selectionModel());
    if (rows.isEmpty() || !pdfView_)
        return;
    const PDFOutlineRef bookmark = datas_[size_t(rows.last())];
    // A valid destination wins; the action is tried only without one, and a bookmark with neither
    // leaves the view where it is.
    if (bookmark->destination().isValid())
        pdfView_->goToDestination(bookmark->destination());
    else if (bookmark->action())
        pdfView_->performAction(bookmark->action());
}

// Called for each edit the user types, so the outline item is renamed before the editor closes.
// The document-change notice waits for the end of the edit, which keeps it from being posted per
// keystroke.
void HVBookmarksController::HVBookmarkCellTextDidChange(int row, const QString& text)
{
    // The row number was stored when the editor was made, so it is checked against the list as it
    // is now.
    if (row < 0 || row >= int(datas_.size()))
        return;
    setBookmarkTitle(*datas_[size_t(row)], text);
    model_->changed(row);
    table_->doItemsLayout(); // the row is measured again
}

void HVBookmarksController::HVBookmarkCellTextDidEndEditing(int row, const QString& text)
{
    if (row < 0 || row >= int(datas_.size()))
        return;
    setBookmarkTitle(*datas_[size_t(row)], text);
    model_->changed(row);
    postChange();
}

// With nothing selected no menu appears, as Delete would have no rows to act on. popup returns at
// once, and del reads the selection when the entry is chosen.
void HVBookmarksController::contextMenuEvent(QContextMenuEvent* event)
{
    if (!selectedRows(table_->selectionModel()).isEmpty()) {
        QFont font = menuDelete_->font();
        font.setPointSize(13);
        menuDelete_->setFont(font);
        menuDelete_->popup(event->globalPos());
    }
}

bool HVBookmarksController::eventFilter(QObject* watched, QEvent* event)
{
    // While a title is edited its editor gets the keys, not the list.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the bare keys delete; combinations with a modifier go on to the list's normal
        // handling. Returning true keeps the list from seeing the key too.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier) {
            del();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

HVBookmarkCell::HVBookmarkCell(HVBookmarksController* controller)
    : QStyledItemDelegate(controller), controller_(controller)
{
}

void HVBookmarkCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    // The title takes the space above a strip one text line high, with a gap of 2. In a row 40
    // high with a font height of 14, the inner rectangle is 32 high and the title gets 16.
    const QRect inner = option.rect.adjusted(8, 4, -8, -4);
    const QFontMetrics small(option.font);
    QRect titleRect = inner.adjusted(0, 0, 0, -small.height() - 2);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
    painter->drawText(titleRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::gray));
    painter->drawText(QRect(inner.left(), inner.bottom() - small.height(), inner.width(), small.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
    painter->restore();
}

QSize HVBookmarkCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& datas = controller_->datas();
    const double title = index.row() < int(datas.size()) ? calculateSizeOfContent(*datas[size_t(index.row())]).height() : 0;
    return {option.rect.width(), int(std::ceil(title)) + 24};
}

QWidget* HVBookmarkCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    const int row = index.row();
    // Listens to textEdited, not textChanged, because setEditorData also sets the text and must
    // not be reported as typing.
    connect(editor, &QLineEdit::textEdited, this,
            [controller = controller_, row](const QString& text) { controller->HVBookmarkCellTextDidChange(row, text); });
    return editor;
}

void HVBookmarkCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

// Bypasses the model, which has no setData of its own; the controller stores the title and posts
// the notice.
void HVBookmarkCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    controller_->HVBookmarkCellTextDidEndEditing(index.row(), static_cast<QLineEdit*>(editor)->text());
}

void HVBookmarkCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Covers the upper half so the page line stays visible: a row 40 high gets an editor 18 high,
    // starting 2 below the top.
    editor->setGeometry(option.rect.adjusted(4, 2, -4, -option.rect.height() / 2));
}
