/*
 * Runs a dialog with two tabs: stored signatures shown two to a row, and a canvas for drawing a
 * new one. Saving sends the canvas strokes to HVSignatureStore and rebuilds the list from the
 * store; deleting writes the shortened list and rebuilds likewise. A cell knows only its slot, 0
 * or 1, and the controller turns slot and row into an index in tableDatas_ as slot + 2 * row.
 * Picks, cancelling and closing are passed to the delegate.
 */
#include "HVSignatureController.h"

#include "ZKColorWell.h"
#include "HVPanelControls.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// MARK: - Canvas

HVSignatureCreater::HVSignatureCreater(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(sizeHint());
    setCursor(Qt::CrossCursor);
    // Qt must fill the background before painting, because the rounded frame leaves the corners
    // uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Drops finished strokes only; one still being drawn lives in subPath_ and is not touched.
void HVSignatureCreater::clear()
{
    cachedPaths_.clear();
    update();
}

// The paths must be in canvas coordinates, with the origin at the bottom left and y growing
// upwards, as canvasPoint produces them.
void HVSignatureCreater::setCachedPaths(const QVector<QPainterPath>& paths)
{
    cachedPaths_ = paths;
    update();
}

// Paths hold geometry only, so a new colour or width applies to every stroke already drawn, not
// just to the next one.
void HVSignatureCreater::setStrokeColor(const QColor& color)
{
    strokeColor_ = color;
    update();
}

void HVSignatureCreater::setLineWidth(qint64 width)
{
    lineWidth_ = width;
    update();
}

QPainterPath HVSignatureCreater::bezierPathFromCached() const
{
    // addPath() keeps each stroke a separate subpath, so no line appears between the end of one
    // and the start of the next.
    QPainterPath joined;
    for (const QPainterPath& path : cachedPaths_)
        joined.addPath(path);
    return joined;
}

// Flips y, so points are measured from the bottom edge: at height 200, a widget y of 30 becomes
// 170. When the canvas changes height, strokes keep their distance from the bottom. It must match
// the transform in paintEvent.
QPointF HVSignatureCreater::canvasPoint(QPointF widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

void HVSignatureCreater::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::white);
    // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the frame crisp
    // under antialiasing.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // A signing line, as on paper.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1, Qt::DashLine));
    painter.drawLine(QPointF(24, height() - 36.5), QPointF(width() - 24, height() - 36.5));
    // From here on y points up, undoing canvasPoint: at height 200, a stored 170 is painted at 30
    // again. The frame and signing line are drawn before this because they use widget coordinates.
    painter.translate(0, height());
    painter.scale(1, -1);
    painter.setPen(QPen(strokeColor_, double(lineWidth_), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bezierPathFromCached());
    // The stroke under the pen is not in cachedPaths_ until release, so it is drawn separately.
    if (subPath_)
        painter.drawPath(*subPath_);
}

void HVSignatureCreater::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Starts a stroke that stays provisional until the button is released.
    subPath_ = QPainterPath(canvasPoint(event->position()));
    dragged_ = false;
}

void HVSignatureCreater::mouseMoveEvent(QMouseEvent* event)
{
    // Without a stroke begun by the left button there is nothing to extend.
    if (!subPath_)
        return;
    subPath_->lineTo(canvasPoint(event->position()));
    dragged_ = true;
    update();
}

void HVSignatureCreater::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button in mid-stroke does not end the stroke.
    if (!subPath_ || event->button() != Qt::LeftButton)
        return;
    // A click without movement adds no stroke, so it cannot make an empty canvas count as signed
    // in saveSignatureAction.
    if (dragged_)
        cachedPaths_.append(*subPath_);
    subPath_.reset();
    update();
}

// MARK: - List rows

HVSignatureCell::HVSignatureCell(QWidget* parent) : QWidget(parent), btn1_(new QToolButton(this)), btn2_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    // The tag is the slot within the row, 0 for left and 1 for right, and is what the click
    // reports.
    int tag = 0;
    for (QToolButton* button : {btn1_, btn2_}) {
        // QSize division rounds, so the icon is 187 by 79 and the button, with 12 added each way,
        // 199 by 91.
        button->setIconSize(QSize(281, 119) / 1.5);
        button->setFixedSize(button->iconSize() + QSize(12, 12));
        button->setAutoRaise(false);
        button->setProperty("tag", tag++);
        button->setToolTip(tr("Place this signature"));
        connect(button, &QToolButton::clicked, this, [this, button] {
            if (delegate_)
                delegate_->HVSignatureCellDidSelectedSignatureWithIndex(this, button->property("tag").toInt());
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    setDefault();
}

void HVSignatureCell::setDefault()
{
    for (QToolButton* button : {btn1_, btn2_}) {
        button->setIcon(QIcon());
        button->setEnabled(false);
    }
}

// Both slots are reset first, so an old icon cannot remain when a cell is filled again with fewer
// images.
void HVSignatureCell::setImage1Image2(const QImage& image1, const QImage& image2)
{
    setDefault();
    const QImage images[] = {image1, image2};
    QToolButton* buttons[] = {btn1_, btn2_};
    for (int i = 0; i < 2; ++i) {
        // An empty slot stays disabled and is not shown.
        buttons[i]->setVisible(!images[i].isNull());
        if (!images[i].isNull()) {
            buttons[i]->setIcon(QIcon(QPixmap::fromImage(images[i])));
            buttons[i]->setEnabled(true);
        }
    }
}

void HVSignatureCell::contextMenuEvent(QContextMenuEvent* event)
{
    showDeleteMenu(event->pos());
}

void HVSignatureCell::showDeleteMenu(QPoint position)
{
    // The position and the buttons' geometry are both in the cell's coordinates, so they compare
    // directly. A click outside both buttons opens no menu.
    if (btn1_->geometry().contains(position))
        selectedIdx_ = 0;
    else if (btn2_->geometry().contains(position))
        selectedIdx_ = 1;
    else
        return;
    // popup() returns at once, so the menu must outlive this call and deletes itself on closing.
    // Meanwhile selectedIdx_ remembers the slot for deleteAction.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Delete"), this, &HVSignatureCell::deleteAction);
    menu->popup(mapToGlobal(position));
}

void HVSignatureCell::deleteAction()
{
    if (delegate_)
        delegate_->HVSignatureCellDeleteActionWithIndex(this, selectedIdx_);
}

// MARK: - Sheet

HVSignatureController::HVSignatureController(QWidget* parent)
    : QDialog(parent), tab_view_(new QTabWidget(this)), table_(new QListWidget), cw_(new ZKColorWell),
      slider_(new QSlider(Qt::Horizontal)), sigCreater_(new HVSignatureCreater)
{
    // The widgets created without a parent in the initialiser list get one when they are added to
    // a tab or layout below.
    setWindowTitle(tr("Signatures"));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tab_view_->addTab(table_, tr("Signatures"));

    auto* drawing = new QWidget;
    auto* drawingLayout = new QVBoxLayout(drawing);
    auto* hint = new QLabel(tr("Draw your signature with the mouse or a pen, then save it."), drawing);
    hint->setForegroundRole(QPalette::PlaceholderText);
    drawingLayout->addWidget(hint);
    drawingLayout->addWidget(sigCreater_, 1);
    auto* controls = new QHBoxLayout;
    cw_->setFixedSize(44, 22);
    cw_->setColor(Qt::black);
    slider_->setRange(1, 10);
    slider_->setValue(2);
    slider_->setFixedWidth(140);
    clearButton_ = new QPushButton(tr("Clear"), drawing);
    saveButton_ = new QPushButton(tr("Save"), drawing);
    controls->addWidget(new QLabel(tr("Colour:"), drawing));
    controls->addWidget(cw_);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(tr("Width:"), drawing));
    controls->addWidget(slider_);
    controls->addStretch();
    controls->addWidget(clearButton_);
    controls->addWidget(saveButton_);
    drawingLayout->addLayout(controls);
    tab_view_->addTab(drawing, tr("Draw"));

    auto* buttons = new QDialogButtonBox(this);
    cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab_view_, 1);
    layout->addWidget(buttons);
    resize(500, 420);

    connect(cancelButton_, &QAbstractButton::clicked, this, &HVSignatureController::cancelAction);
    connect(clearButton_, &QAbstractButton::clicked, this, &HVSignatureController::clearAction);
    connect(saveButton_, &QAbstractButton::clicked, this, &HVSignatureController::saveSignatureAction);
    connect(cw_, &ZKColorWell::action, this, &HVSignatureController::colorWellAction);
    connect(slider_, &QSlider::valueChanged, this, &HVSignatureController::lineWidthAction);
    // The slider and the colour well got their values before their signals were connected, so the
    // canvas is given the starting width and colour by hand.
    sigCreater_->setLineWidth(slider_->value());
    sigCreater_->setStrokeColor(cw_->color());
    reloadTableData();
    // With nothing stored yet there is nothing to pick: start on the canvas.
    if (tableDatas_.isEmpty())
        tab_view_->setCurrentIndex(1);
}

HVSignatureController::~HVSignatureController()
{
    hvDelegate_ = nullptr;
}

// The close report sits in the callback given to HVRunSheet, so dismissSheet does not notify the
// delegate itself.
void HVSignatureController::showSignatureFromWindow(QWidget*)
{
    HVRunSheet(this, [this] {
        if (hvDelegate_)
            hvDelegate_->HVSignatureControllerDidClose(this);
    });
}

void HVSignatureController::dismissSheet()
{
    done(0);
}

void HVSignatureController::cancelAction()
{
    // Told before the dialog is dismissed, so the delegate hears of the cancelling while the sheet
    // is still open.
    if (hvDelegate_)
        hvDelegate_->HVSignatureControllerWillCancelSignature(this);
    dismissSheet();
}

void HVSignatureController::clearAction()
{
    sigCreater_->clear();
}

void HVSignatureController::colorWellAction()
{
    sigCreater_->setStrokeColor(cw_->color());
}

void HVSignatureController::lineWidthAction()
{
    sigCreater_->setLineWidth(slider_->value());
}

void HVSignatureController::saveSignatureAction()
{
    // With no finished stroke, Save does nothing.
    if (sigCreater_->cachedPaths().isEmpty())
        return;
    // The canvas is cleared only after the store has accepted the signature, so a failed save
    // leaves the drawing there for another try.
    if (!saveSignatureWithLineWidthStrokeColor(sigCreater_->cachedPaths(), slider_->value(), cw_->color()))
        return;
    sigCreater_->clear();
    tab_view_->setCurrentIndex(0);
    // Reload comes before scrolling, because the row with the appended signature exists only
    // afterwards.
    reloadTableData();
    table_->scrollToBottom();
}

bool HVSignatureController::saveSignatureWithLineWidthStrokeColor(const QVector<QPainterPath>& paths, qint64 width,
                                                                  const QColor& color)
{
    QString error;
    if (!HVSignatureStore::appendSignature(HVSignatureStore::savedSignaturePath(), paths, width, color, &error)) {
        reportFailure(tr("The signature could not be saved."), error);
        return false;
    }
    return true;
}

bool HVSignatureController::deleteSignatureWithIndex(int index)
{
    if (index < 0 || index >= tableDatas_.size())
        return false;
    // Works on a copy and takes it over only once the write has succeeded, so a failure leaves the
    // list in memory as it was. Later entries move down: deleting index 1 of three makes the old 2
    // the new 1. The caller must reload the table.
    QList<HVSignatureRef> remaining = tableDatas_;
    remaining.removeAt(index);
    QString error;
    if (!HVSignatureStore::writeSignatures(HVSignatureStore::savedSignaturePath(), remaining, &error)) {
        reportFailure(tr("The signature could not be deleted."), error);
        return false;
    }
    tableDatas_ = remaining;
    return true;
}

void HVSignatureController::reportFailure(const QString& what, const QString& reason)
{
    // open() does not block, so the box is on the heap and deletes itself when closed.
    auto* alert = new QMessageBox(QMessageBox::Critical, what, what, QMessageBox::NoButton, this);
    alert->setInformativeText(reason);
    alert->addButton(tr("Okay"), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void HVSignatureController::reloadTableData()
{
    tableDatas_ = HVSignatureStore::loadSignatures(HVSignatureStore::savedSignaturePath());
    // This also disposes of the cell widgets, so no cell pointer may be used after a reload.
    table_->clear();
    for (int row = 0; row < numberOfRows(); ++row) {
        auto* item = new QListWidgetItem(table_);
        auto* cell = new HVSignatureCell;
        cell->setDelegate(this);
        // Row r shows entries 2r and 2r + 1. With three signatures, row 1 has entry 2 on the left,
        // and since 3 is out of range the right slot gets a null image and stays hidden.
        const QImage second = 2 * row + 1 < tableDatas_.size() ? tableDatas_[2 * row + 1]->image() : QImage();
        cell->setImage1Image2(tableDatas_[2 * row]->image(), second);
        // Measured after the images are set, because a hidden slot no longer counts in the cell's
        // layout.
        item->setSizeHint(cell->sizeHint());
        table_->setItemWidget(item, cell);
    }
    if (tableDatas_.isEmpty()) {
        auto* item = new QListWidgetItem(tr("No signature yet: draw one in the Draw tab."), table_);
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(palette().color(QPalette::PlaceholderText));
        // Without flags the hint row can be neither selected nor activated.
        item->setFlags(Qt::NoItemFlags);
    }
}

HVSignatureCell* HVSignatureController::cellAtRow(int row) const
{
    return row < numberOfRows() ? qobject_cast<HVSignatureCell*>(table_->itemWidget(table_->item(row))) : nullptr;
}

// Compares pointers with the cells now in the table without dereferencing the argument; a cell
// that is not there gives -1.
int HVSignatureController::rowOfCell(const HVSignatureCell* cell) const
{
    for (int row = 0; row < numberOfRows(); ++row)
        if (cellAtRow(row) == cell)
            return row;
    return -1;
}

void HVSignatureController::HVSignatureCellDidSelectedSignatureWithIndex(HVSignatureCell* cell, int slot)
{
    // Slot 1 in row 2 gives index 5. An unknown cell has row -1, which gives -2 or -1, and the
    // range check refuses both.
    const int index = slot + 2 * rowOfCell(cell);
    if (hvDelegate_ && index >= 0 && index < tableDatas_.size())
        hvDelegate_->HVSignatureControllerDidSelectedSignature(this, tableDatas_[index]);
}

void HVSignatureController::HVSignatureCellDeleteActionWithIndex(HVSignatureCell* cell, int slot)
{
    // Looked up now, while the cell still exists; the queued call carries only the row and slot
    // numbers.
    const int row = rowOfCell(cell);
    // Deferred: the cell goes with the reload.
    QMetaObject::invokeMethod(this, [this, row, slot] {
        // The table is rebuilt only if the delete was stored; after a failure the rows stay as
        // shown.
        if (row >= 0 && deleteSignatureWithIndex(slot + 2 * row))
            reloadTableData();
    }, Qt::QueuedConnection);
}
