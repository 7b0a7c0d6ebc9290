/*
 * A table view that passes editing commands, sideways moves, tool-tip pictures and type-ahead
 * strings to a delegate made of optional callbacks, which are tested before they are called. A key
 * press is tried as one of the table's own shortcuts, then offered to the type-ahead helper, then
 * tested for copy and paste, and last given to QTableView. The helper has the table as its own
 * delegate and calls back for strings, the current row and the selection. Model changes and
 * reloads make it rebuild its strings.
 */
#include "SKTableView.h"

#include "KitExtensions.h"
#include "SelectedRows.h"
#include "foundation/EventExtensions.h"
#include "platform/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

using namespace EventExtensions;

SKTableView::SKTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lowers the header's floor for row heights, so that the line height chosen in setFont is not
    // held up by the style's minimum.
    verticalHeader()->setMinimumSectionSize(1);
    // A double click without an action stays silent, while the Return and Enter keys beep.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { runDoubleAction(false); });
}

SKTableView::~SKTableView()
{
    // The helper is shared and may outlive the table, so it must not keep a pointer to it. If
    // another object has become its delegate meanwhile, that link is left alone.
    if (typeSelectHelper_ && typeSelectHelper_->delegate() == this)
        typeSelectHelper_->setDelegate(nullptr);
}

void SKTableView::setDelegate(SKTableViewDelegate* delegate)
{
    delegate_ = delegate;
    // Mouse tracking depends on the delegate's image callback, which should therefore be filled in
    // before the delegate is set.
    updateToolTipTracking();
}

void SKTableView::setTypeSelectHelper(std::shared_ptr<SKTypeSelectHelper> helper)
{
    if (helper == typeSelectHelper_)
        return;
    // The old helper is released before the pointer is replaced, or it would go on calling this
    // table.
    if (typeSelectHelper_ && typeSelectHelper_->delegate() == this)
        typeSelectHelper_->setDelegate(nullptr);
    typeSelectHelper_ = std::move(helper);
    if (typeSelectHelper_)
        typeSelectHelper_->setDelegate(this);
}

bool SKTableView::event(QEvent* event)
{
    // Qt takes input methods only while the current cell is editable; with a type-ahead helper
    // the table takes them in every row, so that dead keys and input methods compose what it
    // types.
    if (event->type() == QEvent::InputMethodQuery && typeSelectHelper_) {
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        // One event can ask for several properties at once, one bit each, and each is answered
        // separately. Only the enabled state is overridden; the other answers come from the view.
        for (int bit = 0; bit < 32; ++bit) {
            if (const auto asked = Qt::InputMethodQuery(query->queries().toInt() & (1 << bit)))
                query->setValue(asked, asked == Qt::ImEnabled ? QVariant(true) : inputMethodQuery(asked));
        }
        query->accept();
        return true;
    }
    return QTableView::event(event);
}

void SKTableView::setDoubleAction(QObject* target, const char* method)
{
    // The method is a bare name, as QMetaObject::invokeMethod takes it, not the SLOT() form, and
    // it is called without arguments. Null clears the action.
    doubleActionTarget_ = target;
    doubleAction_ = method ? QByteArray(method) : QByteArray();
}

void SKTableView::runDoubleAction(bool beepWhenMissing)
{
    // An empty name, a null target and a failed call all count as not delivered.
    const bool delivered = !doubleAction_.isEmpty() && doubleActionTarget_ &&
                           QMetaObject::invokeMethod(doubleActionTarget_, doubleAction_.constData());
    if (!delivered && beepWhenMissing)
        Beep::beep();
}

void SKTableView::setModel(QAbstractItemModel* model)
{
    // The stored handles are needed because connections to a lambda cannot be found again by slot.
    // Without this step the previous model would still trigger rebuilds here.
    for (const auto& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();
    QTableView::setModel(model);
    if (model) {
        // Every full or partial reload drops the type-ahead strings.
        const auto drop = [this] { reloadTypeSelectStrings(); };
        modelConnections_ = {
            connect(model, &QAbstractItemModel::modelReset, this, drop),
            connect(model, &QAbstractItemModel::dataChanged, this, drop),
            connect(model, &QAbstractItemModel::rowsInserted, this, drop),
            connect(model, &QAbstractItemModel::rowsRemoved, this, drop),
            connect(model, &QAbstractItemModel::rowsMoved, this, drop),
            connect(model, &QAbstractItemModel::layoutChanged, this, drop),
        };
    }
    // The change of model itself makes the old strings stale, also when the new model is null.
    reloadTypeSelectStrings();
}

void SKTableView::reloadData()
{
    viewport()->update();
    reloadTypeSelectStrings();
}

void SKTableView::reloadTypeSelectStrings()
{
    if (typeSelectHelper_)
        typeSelectHelper_->rebuildTypeSelectSearchCache();
}

QList<int> SKTableView::selectedRowIndexes() const { return selectedRows(selectionModel()); }

bool SKTableView::canDelete() const
{
    // Deleting needs a selection and the callback that does it. The separate "can" callback may
    // only refuse: where it is missing, the answer is yes. The cast is there because the callbacks
    // take a non-const table.
    const QList<int> rows = selectedRowIndexes();
    return !rows.isEmpty() && delegate_ && delegate_->tableViewDeleteRowsWithIndexes &&
           (!delegate_->tableViewCanDeleteRowsWithIndexes ||
            delegate_->tableViewCanDeleteRowsWithIndexes(const_cast<SKTableView*>(this), rows));
}

bool SKTableView::canCopy() const
{
    const QList<int> rows = selectedRowIndexes();
    return !rows.isEmpty() && delegate_ && delegate_->tableViewCopyRowsWithIndexes &&
           (!delegate_->tableViewCanCopyRowsWithIndexes ||
            delegate_->tableViewCanCopyRowsWithIndexes(const_cast<SKTableView*>(this), rows));
}

bool SKTableView::canPaste() const
{
    // Same pattern as for deleting and copying, but no selection is needed.
    return delegate_ && delegate_->tableViewPasteFromPasteboard &&
           (!delegate_->tableViewCanPasteFromPasteboard ||
            delegate_->tableViewCanPasteFromPasteboard(const_cast<SKTableView*>(this), QApplication::clipboard()));
}

void SKTableView::del()
{
    // Tested again here, so callers need not validate first; a refusal is heard as a beep.
    if (canDelete())
        delegate_->tableViewDeleteRowsWithIndexes(this, selectedRowIndexes());
    else
        Beep::beep();
}

void SKTableView::copy()
{
    if (canCopy())
        delegate_->tableViewCopyRowsWithIndexes(this, selectedRowIndexes());
    else
        Beep::beep();
}

void SKTableView::paste()
{
    if (canPaste())
        delegate_->tableViewPasteFromPasteboard(this, QApplication::clipboard());
    else
        Beep::beep();
}

bool SKTableView::isMultipleSelection() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection ||
           selectionMode() == QAbstractItemView::MultiSelection;
}

bool SKTableView::validateMenuItem(Command command) const
{
    switch (command) {
    case Command::Delete: return canDelete();
    case Command::Copy: return canCopy();
    case Command::Paste: return canPaste();
    case Command::SelectAll: return isMultipleSelection();
    case Command::DeselectAll: return allowsEmptySelection_;
    // Commands the table does not know stay enabled.
    case Command::Other: break;
    }
    return true;
}

void SKTableView::scrollToBeginningOfDocument()
{
    // An empty model has no row to scroll to. The end counterpart uses the count minus one, so 10
    // rows scroll to row 9.
    if (model() && model()->rowCount(rootIndex()) > 0)
        scrollTo(model()->index(0, 0, rootIndex()));
}

void SKTableView::scrollToEndOfDocument()
{
    if (model() && model()->rowCount(rootIndex()) > 0)
        scrollTo(model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex()));
}

void SKTableView::moveLeft()
{
    // Without a callback nothing happens, yet keyPressEvent still counts the arrow as handled, so
    // the base class does not move the current cell.
    if (delegate_ && delegate_->tableViewMoveLeft)
        delegate_->tableViewMoveLeft(this);
}

void SKTableView::moveRight()
{
    if (delegate_ && delegate_->tableViewMoveRight)
        delegate_->tableViewMoveRight(this);
}

void SKTableView::keyPressEvent(QKeyEvent* event)
{
    const char16_t key = firstCharacter(event);
    const bool plain = standardModifierFlags(event) == Qt::NoModifier;
    const bool shiftOnly = standardModifierFlags(event) == Qt::ShiftModifier;
    bool handled = true;
    // The order of the branches matters: modified Enter and Delete are turned away before the
    // plain cases are tested. A plain Delete that canDelete refuses matches no branch, so it goes
    // on to the helper and the base class without a beep from del().
    if ((key == EnterCharacter || key == u'\n') && plain)
        runDoubleAction(true);
    else if (key == EnterCharacter || key == u'\n')
        handled = false;
    else if (key == CarriageReturnCharacter && plain)
        runDoubleAction(true);
    else if (key == DeleteCharacter && !plain)
        handled = false;
    else if ((key == DeleteCharacter || key == DeleteFunctionKey) && plain && canDelete())
        del();
    else if (key == u' ' && plain) {
        // Without a preview panel on this platform, space with Quick Look support only never pages.
        if (!supportsQuickLook_)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (key == u' ' && shiftOnly) {
        if (!supportsQuickLook_)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (key == HomeFunctionKey && plain)
        scrollToBeginningOfDocument();
    else if (key == EndFunctionKey && plain)
        scrollToEndOfDocument();
    else if (key == LeftArrowFunctionKey && plain)
        moveLeft();
    else if (key == RightArrowFunctionKey && plain)
        moveRight();
    else
        handled = false;
    // Keys taken above never reach the helper, so a plain or shifted space pages, or does nothing
    // with Quick Look support, and is not added to the search string.
    if (handled)
        return;
    if (typeSelectHelper_ && typeSelectHelper_->handleEvent(event))
        return;
    // Copy and Paste are the delegate's, as a window's Edit menu would send them; the table's
    // own copy would put the current cell's text on the clipboard.
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else
        QTableView::keyPressEvent(event);
}

void SKTableView::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text arrives here rather than as key presses; event() switches this on for tables
    // with a helper. What the helper declines goes to the view.
    if (typeSelectHelper_ && typeSelectHelper_->handleInputMethodEvent(event))
        event->accept();
    else
        QTableView::inputMethodEvent(event);
}

void SKTableView::mousePressEvent(QMouseEvent* event)
{
    // With multiple selection Qt gives Ctrl-click its own meaning, so the callback is asked only
    // in the other modes. If it returns true the press ends here and the selection stays as the
    // callback left it.
    if (!isMultipleSelection() && (event->modifiers() & Qt::ControlModifier) && delegate_ &&
        delegate_->tableViewCommandSelectRow) {
        const int row = rowAt(int(event->position().y()));
        if (row >= 0 && delegate_->tableViewCommandSelectRow(this, row))
            return;
    }
    QTableView::mousePressEvent(event);
}

void SKTableView::setFont(const QFont& font)
{
    // The flag tells a font set here from an inherited one, so the first call goes through even
    // when the fonts are equal.
    if (hasTableFont_ && font == this->font())
        return;
    hasTableFont_ = true;
    QWidget::setFont(font);
    // Rounded up so that lines are not clipped: a line height of 15.2 gives rows of 16.
    verticalHeader()->setDefaultSectionSize(int(std::ceil(FontExtensions::defaultViewLineHeight(font))));
    reloadData();
}

void SKTableView::prepareCellView(QWidget* view) const
{
    // Until setFont has been called, cell views keep their own font.
    if (view && hasTableFont_)
        view->setFont(font());
}

void SKTableView::setHasImageToolTips(bool on)
{
    if (on == hasImageToolTips_)
        return;
    hasImageToolTips_ = on;
    updateToolTipTracking();
}

bool SKTableView::tracksImageToolTips() const
{
    // All three conditions must hold; otherwise tracking is off and the remembered row is dropped.
    return hasImageToolTips_ && delegate_ && delegate_->tableViewImageContextForRow;
}

void SKTableView::updateToolTipTracking()
{
    viewport()->setMouseTracking(tracksImageToolTips());
    if (!tracksImageToolTips())
        toolTipRow_ = -1;
}

bool SKTableView::viewportEvent(QEvent* event)
{
    if (tracksImageToolTips()) {
        // With mouse tracking on, moves arrive without a pressed button. rowAt gives -1 below the
        // last row, the same value that leaving the view sets. The event is passed on in either
        // case.
        if (event->type() == QEvent::MouseMove)
            toolTipRow_ = rowAt(int(static_cast<QMouseEvent*>(event)->position().y()));
        else if (event->type() == QEvent::Leave)
            toolTipRow_ = -1;
    }
    return QTableView::viewportEvent(event);
}

QPixmap SKTableView::dragImageForRows(const QList<int>& rows) const
{
    if (!model() || rows.isEmpty())
        return {};
    // The picture spans the first column's cells of all the rows. Rows 2 and 4, each 20 high,
    // cover y 40 to 100: they are drawn at 0 and 40, and the gap between them stays transparent.
    QRect bounds;
    for (int row : rows)
        bounds |= visualRect(model()->index(row, 0, rootIndex()));
    if (bounds.isEmpty())
        return {};
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, but once its ratio is set the painter works in the
    // view's own coordinates.
    QPixmap image(bounds.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int row : rows) {
        const QRect cell = visualRect(model()->index(row, 0, rootIndex()));
        painter.drawPixmap(cell.topLeft() - bounds.topLeft(), viewport()->grab(cell));
    }
    return image;
}

void SKTableView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty() || !model())
        return;
    QMimeData* data = model()->mimeData(indexes);
    // A model without data for these cells starts no drag.
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->setPixmap(dragImageForRows(selectedRowIndexes()));
    // The result is not used, so no rows are removed here after a move, as QAbstractItemView's own
    // version would do.
    drag->exec(supportedActions, defaultDropAction());
}

QStringList SKTableView::typeSelectHelperSelectionStrings(SKTypeSelectHelper* helper)
{
    // The helper's indexes are used as row numbers below, so the delegate has to give one string
    // per row, in row order.
    if (delegate_ && delegate_->tableViewTypeSelectHelperSelectionStrings)
        return delegate_->tableViewTypeSelectHelperSelectionStrings(this, helper);
    return {};
}

qsizetype SKTableView::typeSelectHelperCurrentlySelectedIndex(SKTypeSelectHelper*)
{
    const QList<int> rows = selectedRowIndexes();
    // With several rows selected, the last one in the list stands for the selection.
    return rows.isEmpty() ? NotFound : rows.last();
}

void SKTableView::typeSelectHelperSelectItemAtIndex(SKTypeSelectHelper*, qsizetype index)
{
    if (!model())
        return;
    const QModelIndex cell = model()->index(int(index), 0, rootIndex());
    // Replaces the whole selection with the matching row and makes it current, so keyboard moves
    // continue from there.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

void SKTableView::typeSelectHelperDidFailToFindMatchForSearchString(SKTypeSelectHelper* helper, const QString& string)
{
    if (delegate_ && delegate_->tableViewTypeSelectHelperDidFailToFindMatchForSearchString)
        delegate_->tableViewTypeSelectHelperDidFailToFindMatchForSearchString(this, helper, string);
}

void SKTableView::typeSelectHelperUpdateSearchString(SKTypeSelectHelper* helper, const QString& string)
{
    if (delegate_ && delegate_->tableViewTypeSelectHelperUpdateSearchString)
        delegate_->tableViewTypeSelectHelperUpdateSearchString(this, helper, string);
}
