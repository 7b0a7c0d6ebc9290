/*
 * Paints the frame of a note's panel and turns a left-button drag into a series of distances. The
 * widget never moves itself: it emits each step and relies on the receiver to move the panel.
 * Pressing it or giving it focus raises it above its siblings, and changes of activation repaint
 * it.
 */
#include "HVColorWindow.h"

#include "foundation/ColorExtensions.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using ColorExtensions::blendedColorWithFractionOfColor;

HVColorWindow::HVColorWindow(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor); // over the band and the frame; the text inside has its own
}

void HVColorWindow::setWindowColor(const QColor& color)
{
    windowColor_ = color;
    update();
}

void HVColorWindow::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

bool HVColorWindow::drawsActiveLook() const
{
    // The flag forces the look; without it, both the window and the application must be active.
    return active_ || (isActiveWindow() && QApplication::applicationState() == Qt::ApplicationActive);
}

void HVColorWindow::moveViewToFront() { raise(); }

void HVColorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath frame;
    frame.addRoundedRect(r, 1, 1);
    painter.fillPath(frame, windowColor_);

    const bool active = drawsActiveLook();
    const QRectF band(0, 0, r.width(), kBandHeight);
    // The line takes a larger share of black than the band, so it stays visible in both looks; the
    // inactive band is just the window colour.
    const QColor line = blendedColorWithFractionOfColor(windowColor_, active ? 0.5 : 0.2, Qt::black);
    painter.fillRect(band, active ? blendedColorWithFractionOfColor(windowColor_, 0.1, Qt::black) : windowColor_);
    painter.setPen(QPen(line, 1));
    painter.drawLine(QPointF(r.left(), band.bottom()), QPointF(r.right(), band.bottom()));
    // The path runs along the widget's edge, so the outer half of this stroke is clipped and about
    // one pixel shows.
    painter.setPen(QPen(line, 2));
    painter.drawPath(frame);
}

void HVColorWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        update(); // the look follows the window's activation
    QWidget::changeEvent(event);
}

void HVColorWindow::focusInEvent(QFocusEvent* event)
{
    moveViewToFront();
    QWidget::focusInEvent(event);
}

void HVColorWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Needed besides setFocus: a panel that already has the focus gets no focusInEvent and would
    // not be raised.
    moveViewToFront();
    dragFrom_ = event->globalPosition().toPoint();
}

void HVColorWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Global positions: the panel moves under the pointer while it is dragged.
    const QPoint now = event->globalPosition().toPoint();
    const QPoint distance = now - *dragFrom_;
    // Each distance is counted from the previous event, not from the press: x going 100, 103, 105
    // reports 3 and then 2, so the receiver must add the steps up.
    dragFrom_ = now;
    if (!distance.isNull())
        emit dragged(distance);
}

void HVColorWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing any button ends the drag, and later moves go to the base class until the next left
    // press.
    dragFrom_.reset();
    QWidget::mouseReleaseEvent(event);
}
