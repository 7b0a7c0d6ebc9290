/*
 * Shows a stamp catalogue as a flat list of group headers and rows of up to three stamps, and
 * reports the picked stamp to the delegate. tableDatas_ and table_ run in parallel, row for row,
 * so whatever inserts or removes a row must change both. The row views do not know their position:
 * they report themselves and the sheet looks the row up at that moment, which stays right after
 * groups have folded. A picture from disk is wrapped in a node of the same type and takes the same
 * route to the delegate. Picking a stamp does not by itself close the sheet.
 */
#include "HVNewStampController.h"

#include "HVPanelControls.h"
#include "foundation/CursorExtensions.h"
#include "model/SKPDFAnnotationStamp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// MARK: - Rows

HVStampRowView::HVStampRowView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 4, 8, 4);
    layout->setSpacing(8);
    // The buttons are made once and refilled later. Each captures its tag by value, and that tag
    // is the index of the stamp among the row's children.
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = new QToolButton(this);
        button->setIconSize(QSize(150, 60));
        button->setFixedSize(164, 72);
        button->setProperty("tag", tag);
        QSizePolicy place = button->sizePolicy();
        place.setRetainSizeWhenHidden(true); // rows of fewer stamps keep their places
        button->setSizePolicy(place);
        connect(button, &QToolButton::clicked, this, [this, tag] {
            if (hvDelegate_)
                hvDelegate_->HVStampRowViewDidSelectedStampWithIndex(this, tag);
        });
        buttons_.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    setDefault();
}

// Clears every button and shows it again, so that a refilled row keeps nothing of its former
// stamps, not even their hidden places.
void HVStampRowView::setDefault()
{
    for (QToolButton* button : buttons_) {
        button->setIcon(QIcon());
        button->setToolTip(QString());
        button->setEnabled(false);
        button->setVisible(true);
    }
}

void HVStampRowView::setImages(const HVStampNode& row)
{
    setDefault();
    // At most three children are shown; a fourth has no button.
    for (int i = 0; i < std::min<qsizetype>(3, row.childs().size()); ++i) {
        const HVStampNodeRef& stamp = row.childs()[i];
        QToolButton* button = buttons_[i];
        button->setToolTip(stamp->title());
        QIcon icon;
        const QSizeF size = stamp->image().size();
        // An empty image would mean dividing by zero below; its button stays without an icon but
        // can still be clicked.
        if (!size.isEmpty()) {
            // The artwork fitted and centred in the button's icon, at 1 and 2 pixels per point.
            const QSizeF box = button->iconSize();
            // The smaller ratio keeps the whole artwork inside: 300 by 60 in a box of 150 by 60
            // gives 0.5, so it is drawn 150 by 30, moved down by 15.
            const double fit = std::min(box.width() / size.width(), box.height() / size.height());
            const QSizeF fitted = size * fit;
            for (const double density : {1.0, 2.0}) {
                QPixmap pixmap((box * density).toSize());
                pixmap.setDevicePixelRatio(density);
                pixmap.fill(Qt::transparent);
                // Drawn at a density of 1 or more (below it the image is not drawn whole) and
                // scaled down smoothly.
                QImage bitmap = stamp->image()
                                    .bitmap(std::max(1.0, fit * density))
                                    .scaled((fitted * density).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // Makes the bitmap measure the fitted size in points: at density 2 the example has
                // 300 by 60 pixels and still covers 150 by 30.
                bitmap.setDevicePixelRatio(density);
                QPainter painter(&pixmap);
                painter.drawImage(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), bitmap);
                painter.end();
                icon.addPixmap(pixmap);
            }
        }
        button->setIcon(icon);
        button->setEnabled(true);
    }
    // Empty places stay empty.
    for (int i = int(row.childs().size()); i < 3; ++i)
        buttons_[i]->setVisible(false);
}

HVStampGroupView::HVStampGroupView(QWidget* parent) : QWidget(parent), btn_(new QToolButton(this)), label_(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(4);
    // Checked means expanded, and a header starts that way with its arrow down.
    btn_->setCheckable(true);
    btn_->setChecked(true);
    btn_->setAutoRaise(true);
    btn_->setArrowType(Qt::DownArrow);
    btn_->setFixedSize(18, 18);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    layout->addWidget(btn_);
    layout->addWidget(label_, 1);
    connect(btn_, &QToolButton::clicked, this, &HVStampGroupView::expandOrCloseGroupAction);
}

void HVStampGroupView::setTitle(const QString& title)
{
    label_->setText(title);
}

// A checkable button has already switched when clicked arrives, so isChecked() is the new state.
void HVStampGroupView::expandOrCloseGroupAction()
{
    btn_->setArrowType(btn_->isChecked() ? Qt::DownArrow : Qt::RightArrow);
    if (hvDelegate_)
        hvDelegate_->HVStampGroupViewGroupIsExpanded(this, btn_->isChecked());
}

// MARK: - Sheet

HVNewStampController::HVNewStampController(QWidget* parent, const QString& catalogue)
    : QDialog(parent), table_(new QListWidget(this)), errorLine_(new QLabel(this))
{
    setWindowTitle(tr("Stamps"));
    // Picking is done by the buttons inside the rows, so the list needs no selection of its own.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    errorLine_->setVisible(false);
    errorLine_->setWordWrap(true);
    QPalette warning = errorLine_->palette();
    warning.setColor(QPalette::WindowText, QColor(200, 40, 30));
    errorLine_->setPalette(warning);
    auto* buttons = new QDialogButtonBox(this);
    customButton_ = buttons->addButton(tr("Choose Picture…"), QDialogButtonBox::ActionRole);
    cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(errorLine_);
    layout->addWidget(buttons);
    resize(560, 520);
    connect(cancelButton_, &QAbstractButton::clicked, this, &HVNewStampController::cancelButtonAction);
    connect(customButton_, &QAbstractButton::clicked, this, &HVNewStampController::customButtonAction);
    // The catalogue is a resource: read once (its artwork takes seconds to draw) and kept.
    static QHash<QString, QList<HVStampNodeRef>> read;
    // The store is shared by all sheets and keyed by the catalogue's path. An empty result is
    // stored too, so that catalogue is not read again either.
    if (!read.contains(catalogue))
        read.insert(catalogue, HVStampNode::LoadWithContentOfFile(catalogue));
    setTableDatas(read.value(catalogue));
}

HVNewStampController::~HVNewStampController()
{
    hvDelegate_ = nullptr;
}

void HVNewStampController::setTableDatas(const QList<HVStampNodeRef>& nodes)
{
    // Both lists are emptied together before they are refilled, or their rows would no longer
    // match.
    tableDatas_.clear();
    table_->clear();
    for (const HVStampNodeRef& node : nodes)
        insertRow(numberOfRows(), node);
}

void HVNewStampController::insertRow(int row, const HVStampNodeRef& node)
{
    tableDatas_.insert(row, node);
    auto* item = new QListWidgetItem;
    // The item has to be in the list before setItemWidget can attach a view to it; the list then
    // owns both.
    table_->insertItem(row, item);
    QWidget* view;
    if (node->isGroup()) {
        auto* group = new HVStampGroupView;
        group->setTitle(node->title());
        group->setHvDelegate(this);
        view = group;
    } else {
        auto* stamps = new HVStampRowView;
        stamps->setImages(*node);
        stamps->setHvDelegate(this);
        view = stamps;
    }
    // A stamp row needs 80: the button's 72 and a margin of 4 above and below.
    item->setSizeHint(QSize(0, node->isGroup() ? 26 : 80));
    table_->setItemWidget(item, view);
}

int HVNewStampController::heightOfRow(int row) const
{
    return row >= 0 && row < numberOfRows() && tableDatas_[row]->isGroup() ? 20 : 80;
}

QWidget* HVNewStampController::viewForRow(int row) const
{
    return table_->itemWidget(table_->item(row));
}

// Searches by view, since folding a group shifts the rows under it and a remembered number would
// go stale. A view that is not in the table gives -1, on which both callbacks do nothing.
int HVNewStampController::rowOfView(const QWidget* view) const
{
    for (int row = 0; row < numberOfRows(); ++row)
        if (viewForRow(row) == view)
            return row;
    return -1;
}

void HVNewStampController::showStampFromWindow(QWidget*)
{
    HVRunSheet(this, [this] {
        if (hvDelegate_)
            hvDelegate_->HVNewStampControllerDidClose(this);
    });
}

void HVNewStampController::dismissSheet()
{
    done(0);
}

void HVNewStampController::cancelButtonAction()
{
    // The delegate hears of the cancelling before the sheet ends.
    if (hvDelegate_)
        hvDelegate_->HVNewStampControllerWillCancelStamp(this);
    dismissSheet();
}

void HVNewStampController::HVStampRowViewDidSelectedStampWithIndex(HVStampRowView* view, int index)
{
    const int row = rowOfView(view);
    if (row < 0)
        return;
    // Holds its own reference, so the stamp outlives any change the delegate makes to the table. A
    // place without a child reports nothing.
    const HVStampNodeRef stamp = tableDatas_[row]->childAtIndex(index);
    if (stamp && hvDelegate_)
        hvDelegate_->HVNewStampControllerDidSelectedStamp(this, stamp);
}

void HVNewStampController::HVStampGroupViewGroupIsExpanded(HVStampGroupView* view, bool expanded)
{
    const int row = rowOfView(view);
    if (row < 0)
        return;
    const HVStampNodeRef group = tableDatas_[row];
    // Whether the group is open is read from the table, not remembered: it is when the row below
    // holds its first child. An empty group never counts as open, and both loops then run zero
    // times.
    const qsizetype count = group->childs().size();
    // The rows go or come right below their header; a second click of the same kind changes nothing.
    const bool shown = count > 0 && row + 1 < numberOfRows() && tableDatas_[row + 1] == group->childs().value(0);
    if (!expanded && shown) {
        for (qsizetype i = 0; i < count; ++i) {
            // Removing always at row + 1 works because the next child moves up: under a header at
            // row 4, three removals at 5 take the old rows 5, 6 and 7. takeItem gives up the
            // list's ownership, so the item is deleted here.
            delete table_->takeItem(row + 1);
            tableDatas_.removeAt(row + 1);
        }
    } else if (expanded && !shown) {
        // Adding i keeps the children's order. insertRow builds new views for them, as the old
        // ones went with their rows.
        for (qsizetype i = 0; i < count; ++i)
            insertRow(row + 1 + int(i), group->childs()[i]);
    }
}

// Tries to decode the file before making a node. On failure the message stays in the sheet and
// null is returned; on success an earlier message is hidden.
HVStampNodeRef HVNewStampController::customStampWithFile(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        errorLine_->setText(tr("“%1” could not be read as a picture.").arg(QFileInfo(path).fileName()));
        errorLine_->setVisible(true);
        return nullptr;
    }
    errorLine_->setVisible(false);
    auto node = std::make_shared<HVStampNode>();
    node->setTitle(HVCustomImageStampName);
    // The image must be set before the cursor, which is made from the node's own image.
    node->setImage(ScalableImage::fromImage(image));
    node->setCursor(CursorExtensions::CursorWithPDFImage(node->image()));
    node->setCustomPath(path);
    return node;
}

void HVNewStampController::customButtonAction()
{
    auto* panel = new QFileDialog(this, tr("Select Image files for conversion:"));
    panel->setLabelText(QFileDialog::Accept, tr("Select"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setOption(QFileDialog::ReadOnly);
    panel->setNameFilter(tr("Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice arrives through this signal. The sheet is the
    // connection's context, so nothing is called once it is gone, and the panel deletes itself on
    // closing.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // An unreadable file gives null and has already shown its message, so the delegate is not
        // told.
        if (const HVStampNodeRef stamp = customStampWithFile(path); stamp && hvDelegate_)
            hvDelegate_->HVNewStampControllerDidSelectedStamp(this, stamp);
    });
    panel->open();
}
