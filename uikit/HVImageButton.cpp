/*
 * Runs a push button whose look is picked from four images by its hover, press and enable flags.
 * Mouse events change the flags through setters that repaint only on a real change, and painting
 * reads them to choose an image. The press flag follows the left button even while the button is
 * disabled; the enable flag is checked when the click would be sent.
 */
#include "HVImageButton.h"

#include <QMouseEvent>
#include <QPainter>

HVImageButton::HVImageButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // With this attribute Qt also repaints the widget when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
}

void HVImageButton::setMouseInside(bool inside)
{
    if (inside == mouseInside_)
        return;
    mouseInside_ = inside;
    update();
}

void HVImageButton::setMouseDown(bool down)
{
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    update();
}

void HVImageButton::setEnable(bool enable)
{
    if (enable == enable_)
        return;
    enable_ = enable;
    update();
}

void HVImageButton::setImageScaling(ImageScaling scaling)
{
    imageScaling_ = scaling;
    update();
}

bool HVImageButton::isUsable(const ScalableImage& image)
{
    return !image.isNull() && image.size().width() > 0 && image.size().height() > 0;
}

void HVImageButton::drawImage(QPainter& painter, const ScalableImage& image) const
{
    if (!isUsable(image))
        return;
    // Widget y grows downwards, so the bottom left corner needs an offset: an image 20 high in a
    // button 30 high starts at y 10. One 40 high starts at -10 and loses its top.
    if (imageScaling_ == ScaleAxesIndependently)
        image.draw(painter, rect());
    else
        image.draw(painter, QRectF(QPointF(0, height() - image.size().height()), image.size()));
}

void HVImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (enable_) {
        // The press image needs the pointer inside as well, so dragging off shows the rest image
        // again. A pressed button without a usable press image also falls back to the rest image,
        // not to the hover one.
        const ScalableImage& candidate = mouseDown_ ? mouseDownImage_ : mouseInImage_;
        drawImage(painter, mouseInside_ && isUsable(candidate) ? candidate : normalImage_);
    } else if (isUsable(disableImage_)) {
        drawImage(painter, disableImage_);
    } else {
        painter.setOpacity(0.6);
        drawImage(painter, normalImage_);
    }
}

void HVImageButton::enterEvent(QEnterEvent* event)
{
    setMouseInside(true);
    // Merely pointing at the button takes the keyboard focus; no click is needed.
    setFocus(Qt::MouseFocusReason);
    QWidget::enterEvent(event);
}

void HVImageButton::leaveEvent(QEvent* event)
{
    setMouseInside(false);
    QWidget::leaveEvent(event);
}

// Only the left button presses the button; other presses stop here and do nothing.
void HVImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setMouseDown(true);
    event->accept();
}

// While pressed the button keeps the mouse, so the pointer leaving and coming back is
// followed here.
void HVImageButton::mouseMoveEvent(QMouseEvent* event)
{
    if (mouseDown_)
        setMouseInside(rect().contains(event->position().toPoint()));
}

void HVImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press flag is cleared before the signal, so slots see a released button. Hover is then
    // taken from the release point, so letting go outside sends no click.
    setMouseDown(false);
    setMouseInside(rect().contains(event->position().toPoint()));
    if (mouseInside_ && enable_)
        emit clicked();
}
