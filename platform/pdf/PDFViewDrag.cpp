// PDFView: scrolling along with a drag, and dragging the selected text out of the view.
#include "PDFView.h"

#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFSelection.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// The view's drags carry the actions they offer to widgets of this application under a
// type of their own; one filter of the application holds every drop onto its widgets to
// them. Other programs see the drag's own offer.
const QString kWithinApplicationType = QStringLiteral("application/x-hvpdf-actions-within-application");

// An event filter on the application object sees an event before the widget it is meant for, so
// refusing a drop here needs no help from the target widget.
class WithinApplicationDrops : public QObject {
public:
    explicit WithinApplicationDrops(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        // Drag enter, move and drop events all derive from QDropEvent, so one cast serves the
        // three types let through above.
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (!data || !data->hasFormat(kWithinApplicationType))
            return false;
        // The actions travel as a decimal number. With "1" (copy), a proposed move gives 2 & 1 = 0
        // and is refused; text that is no number parses as 0, which refuses every action.
        const Qt::DropActions allowed(data->data(kWithinApplicationType).toInt());
        if (drop->proposedAction() & allowed)
            return false;
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        return true;
    }
};

} // namespace

bool PDFView::autoscroll(const QPointF& point)
{
    const QRectF area = viewport()->rect();
    auto step = [](double v, double low, double high) {
        // The overshoot past the edge is the scroll distance, capped at 100 per call: 30 above the
        // top gives -30, 250 below the bottom gives 100, and a point inside gives 0.
        return int(std::clamp(v < low ? v - low : v > high ? v - high : 0.0, -100.0, 100.0));
    };
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int x = h->value(), y = v->value();
    h->setValue(x + step(point.x(), area.left(), area.right()));
    v->setValue(y + step(point.y(), area.top(), area.bottom()));
    // Scroll bars clamp to their range, so at the end of the document this is false even for a
    // point outside.
    return h->value() != x || v->value() != y;
}

bool PDFView::pointInSelection(const QPointF& point) const
{
    PDFPageRef page = selection_ && !selection_->isEmpty() ? pageForPointNearest(point, false) : nullptr;
    return page && selection_->boundsForPage(page).contains(convertPointToPage(point, page));
}

bool PDFView::doDragTextWithEvent(const QMouseEvent* press)
{
    return pointInSelection(press->position()) && dragSelectedText(QPixmap());
}

bool PDFView::dragSelectedText(const QPixmap& image, Qt::DropActions actions, Qt::DropActions withinApplication)
{
    if (!document_ || !document_->allowsCopying() || !selection_ || selection_->isEmpty())
        return false;
    const QString text = selection_->string();
    if (text.isEmpty())
        return false;
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(selection_->html());
    data->setData(kWithinApplicationType, QByteArray::number(int(withinApplication)));
    // The drag takes ownership of the MIME data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!image.isNull()) { // centred on the pointer
        drag->setPixmap(image);
        // Pixmap sizes count device pixels, the hot spot logical ones: 200 pixels at ratio 2 put
        // it at 50.
        drag->setHotSpot(QPoint(int(image.width() / image.devicePixelRatio() / 2),
                                int(image.height() / image.devicePixelRatio() / 2)));
    }
    // Installed once, by the first drag, and owned by the application.
    [[maybe_unused]] static const auto* filter = new WithinApplicationDrops(qApp);
    // Blocks until the drag ends; the caller gets true even when nothing accepted the drop.
    drag->exec(actions, Qt::CopyAction);
    return true;
}
