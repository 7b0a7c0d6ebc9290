/*
 * Tracks whether the pointer is over a table row and paints the row's background, selection and
 * separator. Enter and leave events, showing, resizing and a new source item all go through one
 * hover setter, which stores the state and informs the delegate. The delegate is a plain pointer
 * the row does not own, so it must be detached before it is destroyed. Painting runs from back to
 * front, with the separator last so that the selection does not hide it.
 */
#include "HVHoverTableRowView.h"

#include "foundation/ColorExtensions.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

HVHoverTableRowView::HVHoverTableRowView(QWidget* parent) : QWidget(parent) {}

void HVHoverTableRowView::setMouseInside(bool inside)
{
    if (inside != mouseInside_) {
        mouseInside_ = inside;
        update();
    }
    if (delegate_)
        delegate_->HVHoverTableRowViewDidUpdateHoverSelection(this);
}

void HVHoverTableRowView::setSourceItem(const QVariant& item)
{
    // The item is stored first, so the delegate called by the hover reset already finds the new
    // one. Hover then stays off until the next enter, show, resize or explicit call, even with the
    // pointer over the row.
    dataItem_ = item;
    setMouseInside(false);
}

void HVHoverTableRowView::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void HVHoverTableRowView::setSelectionHighlightStyle(SelectionHighlightStyle style)
{
    selectionHighlightStyle_ = style;
    update();
}

void HVHoverTableRowView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    update();
}

QRect HVHoverTableRowView::separatorRect() const { return QRect(0, height() - 1, width(), 1); }

QGradientStops HVHoverTableRowView::gradientWithTargetColor(const QColor& color)
{
    // The ends keep the colour's own red, green and blue, so only the opacity changes along the
    // fade.
    QColor clear = color;
    clear.setAlphaF(0);
    return {{0.0, clear}, {0.35, color}, {0.65, color}, {1.0, clear}};
}

void HVHoverTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor_);
    if (selected_ && selectionHighlightStyle_ != SelectionHighlightStyleNone) {
        const bool dark = HasDarkAppearance(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgbF(0.52f, 0.52f, 0.52f), 0.5));
        painter.setBrush(dark ? QColor::fromRgbF(0.16f, 0.16f, 0.16f) : QColor::fromRgbF(0.42f, 0.68f, 0.88f, 0.6f));
        // The inset keeps the whole border inside the row: the pen is 0.5 wide and centred on 0.5,
        // so it covers 0.25 to 0.75.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // The stops are computed once and shared by the rows; the gradient itself depends on the row's
    // width and is built for each paint.
    static const QGradientStops separator = gradientWithTargetColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    const QRect line = separatorRect();
    // QRect::right() is one less than left plus width, hence the + 1. A row 200 wide fades in up
    // to 70, is solid to 130 and fades out to 200.
    QLinearGradient gradient(line.left(), 0, line.right() + 1, 0);
    gradient.setStops(separator);
    painter.fillRect(line, gradient);
}

// Clicks stop at the row: neither it nor its table acts on them.
void HVHoverTableRowView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void HVHoverTableRowView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void HVHoverTableRowView::enterEvent(QEnterEvent* event)
{
    setMouseInside(true);
    QWidget::enterEvent(event);
}

void HVHoverTableRowView::leaveEvent(QEvent* event)
{
    setMouseInside(false);
    QWidget::leaveEvent(event);
}

void HVHoverTableRowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateHoverFromPointer();
}

void HVHoverTableRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A hidden row skips the check, since showing it reads the pointer anyway.
    if (isVisible())
        updateHoverFromPointer();
}

void HVHoverTableRowView::updateHoverFromPointer()
{
    setMouseInside(rect().contains(mapFromGlobal(QCursor::pos())));
}
