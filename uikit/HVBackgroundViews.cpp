/*
 * Paints plain backgrounds, borders and gradients for container widgets. The setters store a value
 * and mostly just schedule a repaint; the colours are chosen at paint time, when the window's
 * active state is read. A change of that state schedules a repaint too, so the active and inactive
 * looks follow the window. Dragging is separate from painting: a left press records a screen
 * position, moves shift the widget by the difference, and a release forgets the position.
 */
#include "HVBackgroundViews.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>
#include <numbers>

HVView::HVView(QWidget* parent) : QWidget(parent) {}

void HVView::setBackgroundColor(const std::optional<QColor>& color)
{
    backgroundColor_ = color;
    update();
}

void HVView::setBackgroundColorResign(const std::optional<QColor>& color)
{
    backgroundColorResign_ = color;
    update();
}

void HVView::setBoardColor(const std::optional<QColor>& color)
{
    boardColor_ = color;
    update();
}

void HVView::setBoardColorResign(const std::optional<QColor>& color)
{
    boardColorResign_ = color;
    update();
}

void HVView::setBoardMask(unsigned mask)
{
    boardMask_ = mask;
    update();
}

void HVView::setBoardWidth(double width)
{
    boardWidth_ = width;
    update();
}

// For a view without a parent, window() is the view itself, so there is a widget to ask in either
// case.
bool HVView::isActive() const { return window()->isActiveWindow(); }

void HVView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

void HVView::paintEvent(QPaintEvent* event)
{
    const bool active = isActive();
    QPainter painter(this);
    // The fallback goes one way. With only the inactive colour set, the view is filled while its
    // window is inactive and left unfilled while it is active.
    const std::optional<QColor> fill = active ? backgroundColor_ : backgroundColorResign_.has_value() ? backgroundColorResign_ : backgroundColor_;
    if (fill)
        painter.fillRect(event->rect(), *fill);
    const std::optional<QColor> border = active ? boardColor_ : boardColorResign_.has_value() ? boardColorResign_ : boardColor_;
    // This comes before the early return, so a paint without a border colour resets the stored
    // width as well.
    boardWidth_ = 1.0;
    if (!border)
        return;
    // The sides are stroked centred on the bounds' edges, measured y up as the design gives
    // them: a line on the top, left or right edge shows half its width.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(*border, boardWidth_));
    const double w = width();
    const double h = height();
    // After the shift and the flip, y = 0 is the bottom edge and y = h the top: the point (0, h)
    // lands on the widget's y 0.
    painter.translate(0, h);
    painter.scale(1, -1);
    if (boardMask_ & HVViewBorderTop)
        painter.drawLine(QPointF(0, h), QPointF(w, h));
    if (boardMask_ & HVViewBorderLeft)
        painter.drawLine(QPointF(0, 0), QPointF(0, h));
    if (boardMask_ & HVViewBorderRight)
        painter.drawLine(QPointF(w, 0), QPointF(w, h));
    // The bottom line is moved in by half its width, to y 0.5, so it covers 0 to 1 and shows in
    // full, unlike the other three sides.
    if (boardMask_ & HVViewBorderBottom)
        painter.drawLine(QPointF(0, boardWidth_ / 2), QPointF(w, boardWidth_ / 2));
}

HVMoveView::HVMoveView(QWidget* parent) : HVView(parent) { setCursor(Qt::ArrowCursor); }

void HVMoveView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons get QWidget's default handling, which ignores the press and lets it go on to
    // the parent.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Screen coordinates are needed because the view moves under the pointer, which would shift
    // positions measured inside it.
    lastLocation_ = event->globalPosition();
}

void HVMoveView::mouseMoveEvent(QMouseEvent* event)
{
    if (!lastLocation_ || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPointF travel = event->globalPosition() - *lastLocation_;
    lastLocation_ = event->globalPosition();
    // Widgets sit on whole pixels, so the travel is rounded: (2.6, -0.3) moves the view by (3, 0).
    move(pos() + travel.toPoint());
}

void HVMoveView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing any button ends the drag; it takes a new left press to start another.
    lastLocation_.reset();
    QWidget::mouseReleaseEvent(event);
}

HVColorView::HVColorView(QWidget* parent)
    : QWidget(parent), startingColor_(QColor::fromRgbF(0.95f, 0.95f, 0.95f)),
      endingColor_(QColor::fromRgbF(0.86f, 0.86f, 0.86f))
{
}

void HVColorView::setStartingColor(const QColor& color)
{
    startingColor_ = color;
    update();
}

void HVColorView::setEndingColor(const std::optional<QColor>& color)
{
    endingColor_ = color;
    update();
}

void HVColorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Without an end colour, or with two equal ones, a flat fill of the exposed area is enough.
    if (!endingColor_ || *endingColor_ == startingColor_) {
        painter.fillRect(event->rect(), startingColor_);
        return;
    }
    // The gradient runs through the centre along the angle (y up), from the start colour at
    // the first corner it meets to the end colour at the last.
    const double radians = angle_ * std::numbers::pi / 180.0;
    // The sine is negated because widget y grows downwards. At 270 degrees the direction is (0,
    // 1), straight down.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const QRectF bounds = rect();
    // Half the length of the bounds as seen along the direction, so the end colours fall on the
    // outermost corners. A 200 × 100 view gives 50 at 270 degrees, 100 at 0 degrees and about 106
    // at 45.
    const double reach = (std::abs(bounds.width() * direction.x()) + std::abs(bounds.height() * direction.y())) / 2;
    QLinearGradient gradient(bounds.center() - direction * reach, bounds.center() + direction * reach);
    gradient.setColorAt(0, startingColor_);
    gradient.setColorAt(1, *endingColor_);
    painter.fillRect(bounds, gradient);
}

void NSView_HVLightGray::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill is itself slightly transparent, so a trace of what lies behind the view shows
    // through.
    painter.fillRect(rect(), QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.97f));
}
