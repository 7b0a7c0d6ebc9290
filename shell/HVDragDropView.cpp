/*
 * Takes local files dragged onto the widget and passes them to its delegate on the drop. Enter and
 * move both run the dragged URLs through filePaths and holdsFolder, so one folder among them
 * refuses the whole drag. A drag without local files is still accepted, but its drop hands over
 * nothing. The flag isHighlighted_ links the events to painting: setHighlighted stores it and
 * schedules the repaint.
 */
#include "HVDragDropView.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

namespace {

// The local files the drag carries; empty when it carries no file names.
QStringList filePaths(const QMimeData* data)
{
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    return paths;
}

bool holdsFolder(const QStringList& paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) { return QFileInfo(path).isDir(); });
}

} // namespace

HVDragDropView::HVDragDropView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void HVDragDropView::setHighlighted(bool highlighted)
{
    isHighlighted_ = highlighted;
    update();
}

void HVDragDropView::dragEnterEvent(QDragEnterEvent* event)
{
    if (holdsFolder(filePaths(event->mimeData()))) {
        setHighlighted(false);
        event->ignore();
        return;
    }
    setHighlighted(true);
    event->acceptProposedAction();
}

void HVDragDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    if (holdsFolder(filePaths(event->mimeData()))) {
        setHighlighted(false);
        event->ignore();
        return;
    }
    // Copy is forced here and again on the drop: with a move, the source could delete its
    // originals afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void HVDragDropView::dragLeaveEvent(QDragLeaveEvent*)
{
    setHighlighted(false);
}

void HVDragDropView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the ring has to be cleared here.
    setHighlighted(false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QStringList paths = filePaths(event->mimeData());
    if (paths.isEmpty() || !delegate_)
        return;
    delegate_->HVDragDropViewOpenFiles(this, paths);
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    // Both callbacks run for each drop, so a delegate that overrides both receives the same files
    // twice.
    delegate_->HVDragDropViewOpenFileURLs(this, urls);
}

void HVDragDropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The area's outline, dashed; while a drag is taken, a 6-point ring along the bounds
    // (half of the pen lies inside them).
    QPen dashes(palette().color(QPalette::Mid), 1.5, Qt::DashLine);
    painter.setPen(dashes);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
    if (isHighlighted_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 6));
        painter.drawRect(QRectF(rect()));
    }
}
