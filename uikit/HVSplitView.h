#pragma once
// A side-by-side splitter of exactly three panes (left, middle, right) that opens, closes and
// moves its dividers with a short animation. Positions are in the splitter's coordinates.

#include <QSplitter>
#include <QVariantAnimation>

class HVSplitSubView;

class HVSplitView : public QSplitter {
    Q_OBJECT
public:
    // Takes the three panes in order.
    HVSplitView(HVSplitSubView* left, HVSplitSubView* middle, HVSplitSubView* right, QWidget* parent = nullptr);

    HVSplitSubView* pane(int index) const;

    bool rightViewIsExpanded() const;
    void expandLeftView();
    void expandRightView();
    // Each answers whether the pane is shown afterwards.
    bool expandOrCloseLeftView();
    bool expandOrCloseRightView();
    bool closeRightView(bool animate);
    // Shrinks both side panes to nothing and marks every pane closed.
    void closeLeftAndRightView();

    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

    qint64 dividerIndex() const { return dividerIndex_; }
    // The right edge of the pane before the divider.
    double dividerPositionAtIndex(int index) const;
    double dividerPosition() const { return dividerPositionAtIndex(int(dividerIndex_)); }
    void setDividerPosition(double position);
    void setDividerPositionAtIndex(double position, int index) { setDividerPositionAtIndexAnimate(position, index, true); }
    // Animated over 0.3 s when asked.
    void setDividerPositionAtIndexAnimate(double position, int index, bool animate);

private:
    void animateSizes(const QList<int>& sizes, int milliseconds);

    qint64 dividerIndex_ = 0;
    QVariantAnimation animation_;
};
