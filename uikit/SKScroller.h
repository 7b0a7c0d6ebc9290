#pragma once
// A scroll bar that tells whether the user is dragging its knob, so a list can skip costly
// work (making thumbnails) while it flies past; when the drag ends the scroll area's view is
// redrawn so that what was skipped is drawn.

#include <QScrollBar>

class SKScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit SKScroller(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    bool isScrolling() const { return isScrolling_; }

private:
    void knobReleased();

    bool isScrolling_ = false;
};
