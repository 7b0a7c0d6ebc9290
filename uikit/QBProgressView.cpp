/*
 * Takes a snapshot of ring geometry, colours and line widths at each progress change and paints
 * the rings from that. The animation moves strokeEnd_, the length of the arc, and asks for a
 * repaint at each step. Without animation the arc jumps straight to its end.
 */
#include "QBProgressView.h"

#include <QPainter>

QBProgressView::QBProgressView(QWidget* parent) : QWidget(parent)
{
    animation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        strokeEnd_ = value.toDouble();
        update();
    });
}

void QBProgressView::setProgressAnimated(double progress, bool animated)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    // Insetting by the wider line keeps the strokes inside the widget: at 100 by 80 with widths 3
    // and 6, the radius is 40 - 6 = 34.
    const double inset = std::max(progressLineWidth_, backgroundLineWidth_);
    const double radius = std::min(width(), height()) / 2.0 - inset;
    const QPointF centre = QRectF(rect()).center();
    // Half a point right and up, as the ring's outline is laid out y up.
    shown_ = {QRectF(centre.x() - radius + 0.5, centre.y() - radius - 0.5, 2 * radius, 2 * radius),
              backgroundLineColor_, backgroundLineWidth_, progressLineColor_, progressLineWidth_};
    // A running animation would otherwise go on to overwrite the strokeEnd_ set below.
    animation_.stop();
    if (animated && duration_ > 0) {
        animation_.setStartValue(currentProgress_);
        animation_.setEndValue(progress_);
        animation_.setDuration(int(duration_ * 1000));
        animation_.start();
    } else {
        strokeEnd_ = progress_;
    }
    currentProgress_ = progress_;
    update();
}

void QBProgressView::paintEvent(QPaintEvent*)
{
    if (shown_.ring.width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shown_.backgroundColor, shown_.backgroundWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(shown_.ring);
    if (strokeEnd_ <= 0)
        return;
    // A progress of 0.25 sweeps -1440 sixteenths, a quarter turn.
    painter.setPen(QPen(shown_.progressColor, shown_.progressWidth, Qt::SolidLine, Qt::FlatCap));
    // From the top, clockwise on the screen: Qt counts angles counter-clockwise in 1/16 degree.
    painter.drawArc(shown_.ring, 90 * 16, -int(std::round(strokeEnd_ * 360 * 16)));
}
