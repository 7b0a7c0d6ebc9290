/*
 * Keeps a row of labels and one selected index, paints them as equal-width segments and turns a
 * click into a selection. The label list is the single source of the segment count, so painting
 * and hit testing both divide the width by its size and stay in step. The setters change this
 * state and request a repaint; only a click also emits segmentSelected.
 */
#include "HVSegmentedControl.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

HVSegmentedControl::HVSegmentedControl(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame.adjusted(0, 0, 0, 4));
}

void HVSegmentedControl::setSegmentCount(int count)
{
    // Labels of the segments that remain are kept and new segments start with empty ones. Going
    // from 4 to 2 segments clears a selection of 3 but leaves a selection of 1.
    labels_.resize(std::max(0, count));
    if (selectedSegment_ >= count)
        selectedSegment_ = -1;
    update();
}

void HVSegmentedControl::setLabelForSegment(const QString& label, int segment)
{
    if (segment < 0 || segment >= labels_.size())
        return;
    labels_[segment] = label;
    update();
}

void HVSegmentedControl::setSelectedSegment(int segment)
{
    selectedSegment_ = (segment >= 0 && segment < labels_.size()) ? segment : -1;
    update();
}

double HVSegmentedControl::widthForSegment(int) const
{
    return labels_.isEmpty() ? 0.0 : double(width()) / labels_.size();
}

QSizeF HVSegmentedControl::sizeWithContents(const QString& string) const
{
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(string), metrics.height()};
}

QColor HVSegmentedControl::outlineColor() { return QColor::fromRgbF(0.78f, 0.78f, 0.78f); }
QColor HVSegmentedControl::selectedFillColor() { return QColor::fromRgbF(0.26f, 0.61f, 0.98f); }
QColor HVSegmentedControl::labelColor() { return QColor(139, 140, 141); }
QColor HVSegmentedControl::lineColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.2f);
    return color;
}

void HVSegmentedControl::paintEvent(QPaintEvent*)
{
    const int n = segmentCount();
    const double W = width();
    const double H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn y up, as the design measures it: the 2-point line lies along the top edge.
    painter.translate(0, H);
    painter.scale(1, -1);
    painter.setPen(QPen(outlineColor(), 1));
    painter.drawRect(QRectF(0, 0, W, H));
    if (n == 0)
        return;
    const double w = W / n;
    if (selectedSegment_ >= 0)
        painter.fillRect(QRectF(selectedSegment_ * w, 0, w, H), selectedFillColor());
    // Comes after the fill, which would otherwise cover the line over the selected segment.
    painter.setPen(QPen(lineColor(), 2));
    painter.drawLine(QPointF(0, H), QPointF(W, H));
    for (int i = 0; i < n; ++i) {
        const QSizeF size = sizeWithContents(labels_.at(i));
        // Centred in both directions: with H 24 and a text height of 16 the y-up rectangle spans 4
        // to 20, and H - bottom gives a y-down top of 4.
        const QRectF label((w - size.width()) / 2 + i * w, (H - size.height()) / 2, size.width(), size.height());
        // Text reads upright: its rectangle goes back into the widget's own y-down space.
        painter.save();
        painter.resetTransform();
        painter.setPen(i == selectedSegment_ ? QColor(Qt::white) : labelColor());
        painter.drawText(QRectF(label.x(), H - label.bottom(), label.width(), label.height()),
                         Qt::AlignLeft | Qt::AlignTop, labels_.at(i));
        painter.restore();
        if (i > 0) {
            painter.setPen(QPen(lineColor(), 1));
            painter.drawLine(QPointF(i * w, 0), QPointF(i * w, H));
        }
    }
}

void HVSegmentedControl::mousePressEvent(QMouseEvent* event)
{
    const int n = segmentCount();
    if (n == 0 || width() <= 0)
        return;
    // At a width of 300 with 3 segments, x 250 gives 250 / 100, segment 2. The clamp keeps a
    // position on or past an edge, such as x 300, in range.
    const int segment = std::clamp(int(event->position().x() / (double(width()) / n)), 0, n - 1);
    setSelectedSegment(segment);
    emit segmentSelected(segment);
}
