/*
 * Fills the exposed area with white, which keeps the promise made by WA_OpaquePaintEvent, under
 * which Qt erases nothing before the paint event.
 */
#include "SKTRenderingView.h"

#include <QPaintEvent>
#include <QPainter>

SKTRenderingView::SKTRenderingView(const QRect& frame, const QVariantList& graphics, const QString& printJobTitle,
                                   QWidget* parent)
    : QWidget(parent), graphics_(graphics), printJobTitle_(printJobTitle)
{
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SKTRenderingView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), Qt::white);
}
