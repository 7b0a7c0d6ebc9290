/*
 * Implements a pane that stores its shown state and width, and a divider that consumes mouse
 * events and passes double clicks and left-button drags to its delegate, if one is set.
 */
#include "HVSplitParts.h"

#include <QCursor>
#include <QMouseEvent>

HVSplitSubView::HVSplitSubView(QWidget* parent) : QWidget(parent) {}

void HVSplitSubView::awakeFromNib()
{
    setExpandedFrame(geometry());
    expanded_ = true;
}

HVSplitDivider::HVSplitDivider(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

bool HVSplitDivider::mouseInView() const
{
    return window() && !isHidden() && visibleRegion().contains(mapFromGlobal(QCursor::pos()));
}

// A single press does nothing; the divider takes it so that it reaches nobody else.
void HVSplitDivider::mousePressEvent(QMouseEvent* event) { event->accept(); }

void HVSplitDivider::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (hvDelegate_)
        hvDelegate_->splitDividerDoubleClickAction(this);
}

void HVSplitDivider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Moves without the left button held are consumed but not reported.
    if (hvDelegate_ && (event->buttons() & Qt::LeftButton))
        hvDelegate_->splitDividerMousePointInWindow(this, mapTo(window(), event->position()));
}
