/*
 * Opens and closes the side panes by moving one divider, or by resizing all three panes at once.
 * The divider methods work out a target position, start the move and set the pane's expanded flag
 * straight away, so the flag tells the intended state while the animation still runs. One
 * animation object and one current divider index are shared, so a new move first stops the one in
 * progress.
 */
#include "HVSplitView.h"

#include "HVSplitParts.h"

HVSplitView::HVSplitView(HVSplitSubView* left, HVSplitSubView* middle, HVSplitSubView* right, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    addWidget(left);
    addWidget(middle);
    addWidget(right);
    // Closing needs panes that can shrink to zero width instead of stopping at their minimum size.
    setChildrenCollapsible(true);
}

HVSplitSubView* HVSplitView::pane(int index) const { return qobject_cast<HVSplitSubView*>(widget(index)); }

bool HVSplitView::rightViewIsExpanded() const { return pane(2) && pane(2)->expanded(); }

void HVSplitView::expandLeftView()
{
    HVSplitSubView* left = pane(0);
    if (!left || left->expanded())
        return;
    setDividerPositionAtIndexAnimate(left->expandedFrame().x() + left->expandedFrame().width(), 0, true);
    left->setExpanded(true);
}

void HVSplitView::expandRightView()
{
    HVSplitSubView* right = pane(2);
    if (!right || right->expanded())
        return;
    // With a width of 1000 and a remembered width of 250, divider 1 goes to 750.
    setDividerPositionAtIndexAnimate(width() - right->expandedFrame().width(), 1, true);
    right->setExpanded(true);
}

bool HVSplitView::expandOrCloseLeftView()
{
    HVSplitSubView* left = pane(0);
    if (!left)
        return false;
    setDividerPositionAtIndexAnimate(
        left->expanded() ? 0.0 : left->expandedFrame().x() + left->expandedFrame().width(), 0, true);
    left->setExpanded(!left->expanded());
    return left->expanded();
}

bool HVSplitView::expandOrCloseRightView()
{
    HVSplitSubView* right = pane(2);
    if (!right)
        return false;
    setDividerPositionAtIndexAnimate(right->expanded() ? width() : width() - right->expandedFrame().width(), 1, true);
    right->setExpanded(!right->expanded());
    return right->expanded();
}

bool HVSplitView::closeRightView(bool animate)
{
    setDividerPositionAtIndexAnimate(width(), 1, animate);
    if (HVSplitSubView* right = pane(2))
        right->setExpanded(false);
    return false;
}

void HVSplitView::closeLeftAndRightView()
{
    for (int i = 0; i < count(); ++i) {
        if (HVSplitSubView* subview = pane(i))
            subview->setExpanded(false);
    }
    animateSizes({0, std::max(0, width() - 2), 0}, 500);
}

double HVSplitView::dividerPositionAtIndex(int index) const
{
    const QWidget* before = widget(index);
    if (!before)
        return 0;
    // QRect::right() is x + width - 1, so a pane at 0 that is 200 wide needs the 1 to give 200.
    return orientation() == Qt::Horizontal ? before->geometry().right() + 1 : before->geometry().bottom() + 1;
}

// QSplitter's handle 0 is the hidden one before the first pane, so divider 0 is handle 1.
void HVSplitView::setDividerPosition(double position) { moveSplitter(int(std::round(position)), int(dividerIndex_) + 1); }

void HVSplitView::setDividerPositionAtIndexAnimate(double position, int index, bool animate)
{
    dividerIndex_ = index;
    animation_.stop();
    if (!animate) {
        setDividerPosition(position);
        return;
    }
    // Drops the step connected by the previous run. Left in place after animateSizes, it would
    // read this run's positions as progress from 0 to 1.
    animation_.disconnect(this);
    animation_.setStartValue(dividerPositionAtIndex(index));
    animation_.setEndValue(position);
    animation_.setDuration(300);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setDividerPosition(value.toDouble()); });
    animation_.start();
}

void HVSplitView::animateSizes(const QList<int>& target, int milliseconds)
{
    animation_.stop();
    animation_.disconnect(this);
    const QList<int> start = sizes();
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(milliseconds);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this, start, target](const QVariant& value) {
        const double t = value.toDouble();
        QList<int> now;
        // Each step starts from the captured sizes, so rounding does not add up: from 200 to 0, t
        // 0.5 gives 100.
        for (int i = 0; i < target.size() && i < start.size(); ++i)
            now.append(int(std::round(start.at(i) + (target.at(i) - start.at(i)) * t)));
        setSizes(now);
    });
    animation_.start();
}
