/*
 * Draws a row of colour swatches and turns a click into a selected colour. Painting and hit
 * testing each compute their own layout from the widget's size, so a change to one needs a look at
 * the other. A click goes through indexAtPoint to selectColor and then to the delegate; selecting
 * from code does not call the delegate.
 */
#include "HVColorControl.h"

#include "foundation/ColorExtensions.h"
#include "foundation/Geometry.h"

#include <QMouseEvent>
#include <QPainter>

HVColorControl::HVColorControl(QWidget* parent) : QWidget(parent)
{
    setup();
}

QList<QColor> HVColorControl::presetColors()
{
    const double rgb[7][3] = {{1.0, 0.38, 0.36}, {1.0, 0.78, 0.18}, {0.98, 0.9, 0.69}, {0.75, 0.9, 0.7},
                              {0.7, 0.87, 0.97}, {1.0, 0.68, 0.78}, {0.91, 0.78, 0.94}};
    QList<QColor> colors;
    for (const auto& c : rgb)
        colors.append(QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), 1.0f));
    return colors;
}

void HVColorControl::setup()
{
    colors_ = presetColors();
    selectedColor_.reset();
}

void HVColorControl::selectColor(const QColor& color)
{
    selectedColor_ = color;
    update();
}

void HVColorControl::paintEvent(QPaintEvent*)
{
    if (colors_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 154 by 22, each step is 22 and each square 20, so an unselected circle is 14 across.
    const double c = double(width()) / colors_.size();
    for (int i = 0; i < colors_.size(); ++i) {
        const QColor& color = colors_[i];
        // Squares sized from the width, standing on the bottom edge.
        const QRectF s(i * c, height() - (c - 2), c - 2, c - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(s.adjusted(3, 3, -3, -3));
        painter.setBrush(Qt::NoBrush);
        // Compares whole QColor values, so a near match gets no selection ring.
        const bool selected = selectedColor_ && *selectedColor_ == color;
        const QColor ring = ColorExtensions::blendedColorWithFractionOfColor(color, selected ? 0.4 : 0.3, Qt::black);
        painter.setPen(QPen(ring, selected ? 2 : 1));
        painter.drawEllipse(selected ? s.adjusted(1, 1, -1, -1) : s.adjusted(3, 3, -3, -3));
    }
}

int HVColorControl::indexAtPoint(QPointF point) const
{
    if (colors_.isEmpty())
        return -1;
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // At 154 by 22, the bands are about 21.4 wide and cover y from 4 to 22; x = 50 falls in band
    // 2.
    const double b = r.width() / colors_.size();
    for (int i = 0; i < colors_.size(); ++i)
        if (PointInRect(point, QRectF(i * b, height() - r.height(), b, r.height())))
            return i;
    return -1;
}

void HVColorControl::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAtPoint(event->position());
    if (index < 0)
        return;
    // Selected before the delegate is called, so the delegate already reads the new colour from
    // the control.
    selectColor(colors_[index]);
    if (delegate_)
        delegate_->HVColorControlDidSelectColor(this, colors_[index]);
}
