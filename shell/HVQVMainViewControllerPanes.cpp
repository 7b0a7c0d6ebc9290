// The three panes of a tab and the tool strip above them. Only the panes' x origins and
// widths change; each side pane keeps its width while hidden, just outside its edge of the
// tab, and the divider straddles the sidebar's right edge.

#include "HVQVMainViewController.h"

#include "shell/HVQVUserDefaults.h"
#include "shell/MainDocument.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace {

// Half of it lies on each side of the sidebar's edge: with a sidebar of 240, the divider starts at
// 238.
constexpr int kDividerWidth = 4;

// Moves the widgets to their frames together; the group belongs to `owner` until it ends.
QParallelAnimationGroup* animateFrames(QObject* owner, int milliseconds, QEasingCurve curve,
                                       std::initializer_list<std::pair<QWidget*, QRect>> frames)
{
    // Being a child of the owner is also what lets resizeEvent find the running groups and end
    // them. No start values are set, so each widget moves from where it is now.
    auto* group = new QParallelAnimationGroup(owner);
    for (const auto& [widget, frame] : frames) {
        auto* animation = new QPropertyAnimation(widget, "geometry", group);
        animation->setDuration(milliseconds);
        animation->setEasingCurve(curve);
        animation->setEndValue(frame);
        group->addAnimation(animation);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

} // namespace

double HVQVMainViewController::viewWidth() const { return width(); }

double HVQVMainViewController::shownInspectorWidth() const
{
    return rightView_->expanded() ? rightView_->width() : 0;
}

void HVQVMainViewController::placePanes()
{
    // The widths are read from the panes themselves, which is why they are kept while hidden. In a
    // tab 1000 wide with a sidebar of 240 and an inspector of 270, both shown, the document starts
    // at 240 and is 490 wide, and the inspector starts at 730. With both hidden, the sidebar sits
    // at -240, the inspector at 1000, and the document takes the full width.
    const int height = splitView_->height();
    const int vw = int(viewWidth());
    const int lw = leftView_->width();
    const int rw = rightView_->width();
    const bool left = leftView_->expanded();
    leftView_->setGeometry(left ? 0 : -lw, 0, lw, height);
    divider_->setGeometry(left ? lw - kDividerWidth / 2 : -kDividerWidth / 2, 0, kDividerWidth, height);
    // The lower bound keeps the width from going negative when the tab is narrower than its two
    // side panes.
    middleView_->setGeometry(left ? lw : 0, 0, std::max(0, vw - (left ? lw : 0) - int(shownInspectorWidth())), height);
    rightView_->setGeometry(rightView_->expanded() ? vw - rw : vw, 0, rw, height);
    leftViewController_->layoutSubViewsWithWidth(lw);
}

void HVQVMainViewController::placeToolStrip()
{
    // A strip 40 high sits at 0 with the split view starting at 40, or at -40 with the split view
    // starting at 0 and taking the whole height.
    const int th = annotationTools_->height();
    const int y = isAnnotationToolsShow_ ? 0 : -th;
    annotationTools_->setGeometry(0, y, width(), th);
    splitView_->setGeometry(0, y + th, width(), height() - (y + th));
}

void HVQVMainViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Running animations end at once (their completions run), then all is placed anew.
    for (auto* group : findChildren<QParallelAnimationGroup*>())
        group->setCurrentTime(group->totalDuration());
    // The strip goes first because it sets the split view's height, which placePanes then reads.
    placeToolStrip();
    placePanes();
}

// The panes take the split view's height as the tool strip slides in and out.
bool HVQVMainViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == splitView_ && event->type() == QEvent::Resize)
        placePanes();
    return QWidget::eventFilter(watched, event);
}

void HVQVMainViewController::layoutSplitViewsAtLaunch()
{
    // The saved setting is only read here; the sidebar's width comes from the pane.
    leftView_->setExpanded(HVQVUserDefaults::leftViewVisible());
    placePanes();
}

void HVQVMainViewController::showHideAnnotationToolbar(bool show)
{
    // The flag changes before the slide starts, so a resize in the middle of it places the strip
    // in its new state.
    isAnnotationToolsShow_ = show;
    const int th = annotationTools_->height();
    const int y = show ? 0 : -th;
    animateFrames(this, 200, QEasingCurve::Linear,
                  {{annotationTools_, QRect(0, y, width(), th)},
                   {splitView_, QRect(0, y + th, width(), height() - (y + th))}});
}

void HVQVMainViewController::showLeftViewWithIndex(int index)
{
    // The call is a toggle, so without this test an open sidebar would be closed.
    if (!leftView_->expanded())
        expandOrCloseLeftView();
    leftViewController_->selectTabAtIndex(index);
}

void HVQVMainViewController::setLeftViewWithSelectBestTabIfNeed() { leftViewController_->selectBestTabIfNeed(); }

bool HVQVMainViewController::expandOrCloseLeftView()
{
    // A caller gets the present state back and cannot tell a refused toggle from a completed one
    // by the value alone.
    if (isAnimating_)
        return leftView_->expanded();
    isAnimating_ = true;
    leftView_->setExpanded(!leftView_->expanded());
    placePanes();
    isAnimating_ = false;
    // Search results are dropped when the sidebar goes away, not when it opens.
    if (!leftView_->expanded())
        leftViewController_->clearFindResults();
    HVQVUserDefaults::setLeftSideViewVisible(leftView_->expanded());
    return leftView_->expanded();
}

bool HVQVMainViewController::expandOrCloseRightView()
{
    if (isAnimating_)
        return rightView_->expanded();
    // The flag stays set while the inspector is filled, so a toggle arriving from those calls
    // changes nothing.
    isAnimating_ = true;
    rightView_->setExpanded(!rightView_->expanded());
    // The scale stays while the document pane changes width.
    pdfView_->setAutoScales(false);
    // The inspector's contents are brought up to date only on opening; a tab without a document
    // passes an empty path.
    if (rightView_->expanded()) {
        rightViewController_->selectBestTabIfNeed();
        rightViewController_->updatePDFInfoWithURL(
            pdfView_->document(), mainDocument_ ? mainDocument_->fileURL().toLocalFile() : QString());
    }
    isAnimating_ = false;
    placePanes();
    return rightView_->expanded();
}

void HVQVMainViewController::closeSideViews(bool animated)
{
    if (isAnimating_)
        return;
    // The flags change before any movement, so code that asks during the animation already sees
    // both panes as hidden.
    leftView_->setExpanded(false);
    rightView_->setExpanded(false);
    if (!animated) {
        placePanes();
        return;
    }
    // Until the animation finishes, both toggles and a second close are refused.
    isAnimating_ = true;
    const int height = splitView_->height();
    auto* group = animateFrames(this, 250, QEasingCurve::InOutQuad,
                                {{leftView_, QRect(-leftView_->width(), 0, leftView_->width(), height)},
                                 {rightView_, QRect(width(), 0, rightView_->width(), height)},
                                 {middleView_, QRect(0, 0, width(), height)}});
    // The divider is not among the moving widgets, so this last placement is what takes it to the
    // tab's left edge.
    connect(group, &QAbstractAnimation::finished, this, [this] {
        isAnimating_ = false;
        placePanes();
    });
}

void HVQVMainViewController::sendSideViewVisibleDelegate()
{
    if (hvDelegate_)
        hvDelegate_->HVQVMainViewControllerLeftSideVisibleRightSideVisible(this, leftView_->expanded(),
                                                                            rightView_->expanded());
}

void HVQVMainViewController::splitDividerDoubleClickAction(HVSplitDivider*)
{
    // Only the flag changes; the pane keeps its width and opens again at the same size.
    leftView_->setExpanded(false);
    placePanes();
    sendSideViewVisibleDelegate();
}

void HVQVMainViewController::splitDividerMousePointInWindow(HVSplitDivider*, QPointF point)
{
    // A drag cannot bring a hidden sidebar back.
    if (!leftView_->expanded())
        return;
    // The tab's view may sit anywhere in its window; the wanted width is measured from its
    // left edge.
    const double x = mapFrom(window(), point).x();
    const double minWidth = leftView_->minWidth();
    // With the limits of 100 and 500 set in the constructor, x from 500 up and x from 50 to 100
    // leave the sidebar as it is. An x of 320.6 makes it 320 wide, and an x below 50 hides it with
    // its last width kept.
    if (x >= leftView_->maxWidth() || (x >= minWidth - 50 && x <= minWidth))
        return;
    if (x > minWidth)
        leftView_->resize(int(x), leftView_->height());
    else
        leftView_->setExpanded(false);
    placePanes();
    sendSideViewVisibleDelegate();
}
