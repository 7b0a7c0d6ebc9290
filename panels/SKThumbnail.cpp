/*
 * Shows the sidebar's page thumbnails as a one-column table. The model and the cell painter hold
 * no thumbnails but read the owner's list on each call, so the owner has to announce its changes,
 * for changed rows through rowsChanged. Images are requested lazily while a cell is painted, and
 * drags and drops are passed to the owner, which does the moving.
 */
#include "SKThumbnail.h"

#include "HVQVLeftViewController.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

// Asks the delegate while the thumbnail is dirty and clears the flag only when it reports success.
// Otherwise the image held so far, possibly null, is returned and the next call asks again.
QImage SKThumbnail::image()
{
    if (dirty_ && delegate_ && delegate_->SKThumbnailGenerateImageForThumbnailIfNeed(this))
        dirty_ = false;
    return image_;
}

// Reads the held image directly, so asking for the size never starts generating one. The shadow
// margin is added on both sides.
QSizeF SKThumbnail::size() const
{
    if (image_.isNull())
        return {};
    const QSizeF points = image_.deviceIndependentSize();
    return {points.width() + 2 * kShadowBlurRadius, points.height() + 2 * kShadowBlurRadius};
}

SKThumbnailListModel::SKThumbnailListModel(HVQVLeftViewController* owner) : QAbstractTableModel(owner), owner_(owner) {}

int SKThumbnailListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(owner_->thumbnails().size());
}

int SKThumbnailListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant SKThumbnailListModel::data(const QModelIndex& index, int role) const
{
    // The list may have shrunk since the view got this index, so the row is checked against the
    // current count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return owner_->thumbnails()[size_t(index.row())]->label();
    return {};
}

Qt::ItemFlags SKThumbnailListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows. Rows themselves lack the drop flag,
    // so a drop goes between them, not onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList SKThumbnailListModel::mimeTypes() const { return {MOVED_ROWS_TYPE}; }

QMimeData* SKThumbnailListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    // Repeated rows are dropped and the rest sorted, so a selection of 5, 2, 5 is handed over as
    // 2, 5.
    for (const QModelIndex& index : indexes)
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return owner_->mimeDataForThumbnailRows(rows);
}

bool SKThumbnailListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                           const QModelIndex& parent) const
{
    // A negative row means the drop has no position between rows; it is taken as the end of the
    // list.
    return owner_->canDropThumbnails(data, row < 0 ? rowCount() : row, parent.isValid());
}

bool SKThumbnailListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                        const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return owner_->acceptThumbnailDrop(data, row < 0 ? rowCount() : row);
}

// Dropped rows are moved by the sidebar itself, never removed by the view after the drag.
Qt::DropActions SKThumbnailListModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }
Qt::DropActions SKThumbnailListModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction; }

void SKThumbnailListModel::rowsChanged(int first, int last)
{
    // A range that is reversed or reaches past the last row is ignored whole.
    if (first <= last && last < rowCount())
        emit dataChanged(index(first, 0), index(last, 0));
}

SKThumbnailCellPainter::SKThumbnailCellPainter(HVQVLeftViewController* owner, QObject* parent)
    : QStyledItemDelegate(parent), owner_(owner)
{
}

void SKThumbnailCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& thumbnails = owner_->thumbnails();
    if (index.row() < 0 || index.row() >= int(thumbnails.size()))
        return;
    SKThumbnail& thumbnail = *thumbnails[size_t(index.row())];
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    // This call may make the delegate generate the image, so the work falls on cells that get
    // painted.
    const QImage image = thumbnail.image();
    const double radius = SKThumbnail::kShadowBlurRadius;
    QSizeF size = image.deviceIndependentSize();
    const QRectF room = QRectF(option.rect).adjusted(radius + 2, radius + 1, -radius - 2, -radius - 1);
    if (!image.isNull() && size.width() > 0 && size.height() > 0 && !room.isEmpty()) {
        // The cap of 1.0 keeps small pages from being enlarged. A 200 by 200 image in a room of
        // 100 by 150 gets min(1, 0.5, 0.75) = 0.5 and is drawn 100 by 100.
        const double fit = std::min({1.0, room.width() / size.width(), room.height() / size.height()});
        size *= fit;
        QRectF page(QPointF(), size);
        page.moveCenter(room.center());
        // A soft shadow: rings of falling opacity, a little lower than the page.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // Drawn from the widest ring inwards, so the overlapping layers grow darker towards the
        // page. The opacity is an integer division: ring 4 gives 10, ring 1 gives 40.
        for (int ring = int(radius); ring >= 1; --ring) {
            painter->setBrush(QColor(0, 0, 0, 40 / ring));
            painter->drawRoundedRect(page.adjusted(-ring, -ring + 1, ring, ring + 1), ring, ring);
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(page, image);
        // The page number as a badge in the lower right corner.
        const QString number = QString::number(index.row() + 1);
        QFont font = option.font;
        // A font sized in pixels reports a point size of -1, so the lower bound also covers that
        // case.
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        QRectF badge(0, 0, metrics.horizontalAdvance(number) + 8, metrics.height() + 2);
        badge.moveBottomRight(page.bottomRight() - QPointF(3, 3));
        painter->setBrush(QColor(60, 60, 60, 200));
        painter->drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, number);
    }
    painter->restore();
}

SKThumbnailTableView::SKThumbnailTableView(QWidget* parent) : SKTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Off, so that a drop inserts between rows instead of replacing a cell.
    setDragDropOverwriteMode(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SKThumbnailTableView::resizeEvent(QResizeEvent* event)
{
    SKTableView::resizeEvent(event);
    // Sent after the base class has handled the resize, and for a new width only; a change of
    // height alone stays silent.
    if (event->size().width() != event->oldSize().width())
        emit columnWidthChanged();
}
