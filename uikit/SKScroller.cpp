/*
 * Marks the time between pressing and releasing the knob; on release the flag is cleared before
 * the nearest enclosing scroll area is asked to repaint, so that painting sees the drag as over.
 */
#include "SKScroller.h"

#include <QAbstractScrollArea>

SKScroller::SKScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { isScrolling_ = true; });
    connect(this, &QAbstractSlider::sliderReleased, this, &SKScroller::knobReleased);
}

void SKScroller::knobReleased()
{
    isScrolling_ = false;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
            area->viewport()->update();
            return;
        }
    }
}
