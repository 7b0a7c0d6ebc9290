#include "HVTextField.h"

#include <QPainter>

void HVTextField::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // Along the whole field, also when only a part of it is drawn again.
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}
