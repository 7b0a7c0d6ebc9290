// PDFView: scrolling along with a drag, and dragging the selected text out of the view.
#include "PDFView.h"

#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFSelection.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

bool PDFView::autoscroll(const QPointF& point)
{
    const QRectF area = viewport()->rect();
    auto step = [](double v, double low, double high) {
        return int(std::clamp(v < low ? v - low : v > high ? v - high : 0.0, -100.0, 100.0));
    };
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int x = h->value(), y = v->value();
    h->setValue(x + step(point.x(), area.left(), area.right()));
    v->setValue(y + step(point.y(), area.top(), area.bottom()));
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

bool PDFView::dragSelectedText(const QPixmap& image, Qt::DropActions actions)
{
    if (!document_ || !document_->allowsCopying() || !selection_ || selection_->isEmpty())
        return false;
    const QString text = selection_->string();
    if (text.isEmpty())
        return false;
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(selection_->html());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!image.isNull()) { // centred on the pointer
        drag->setPixmap(image);
        drag->setHotSpot(QPoint(int(image.width() / image.devicePixelRatio() / 2),
                                int(image.height() / image.devicePixelRatio() / 2)));
    }
    drag->exec(actions, Qt::CopyAction);
    return true;
}
