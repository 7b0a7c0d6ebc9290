#pragma once
// The parts of a tab's three-pane layout, which its controller places itself: panes that
// remember whether they are shown and how wide they may be dragged, and the divider that shows
// the resize cursor and reports double clicks and drags. Neither lays anything out.

#include <QRectF>
#include <QWidget>

class HVSplitSubView : public QWidget {
    Q_OBJECT
public:
    explicit HVSplitSubView(QWidget* parent = nullptr);

    // Records the pane's present width as its remembered frame and marks it shown; the
    // controller calls it once the pane is placed.
    void awakeFromNib();

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    double minWidth() const { return minWidth_; }
    void setMinWidth(double width) { minWidth_ = width; }
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width) { maxWidth_ = width; }
    // Only the width is kept: origin and height stay zero.
    QRectF expandedFrame() const { return expandedFrame_; }
    void setExpandedFrame(const QRectF& frame) { expandedFrame_ = QRectF(0, 0, frame.width(), 0); }

private:
    QRectF expandedFrame_;
    bool expanded_ = true;
    double minWidth_ = 0;
    double maxWidth_ = 0;
};

class HVSplitDivider;

class HVSplitDividerDelegate {
public:
    virtual ~HVSplitDividerDelegate() = default;
    virtual void splitDividerDoubleClickAction(HVSplitDivider*) {}
    // Every drag on the divider, with the pointer in its window's coordinates.
    virtual void splitDividerMousePointInWindow(HVSplitDivider*, QPointF) {}
};

class HVSplitDivider : public QWidget {
    Q_OBJECT
public:
    explicit HVSplitDivider(QWidget* parent = nullptr);

    HVSplitDividerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVSplitDividerDelegate* delegate) { hvDelegate_ = delegate; }

    // Whether the pointer is over the visible part of the shown divider.
    bool mouseInView() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    HVSplitDividerDelegate* hvDelegate_ = nullptr;
};
