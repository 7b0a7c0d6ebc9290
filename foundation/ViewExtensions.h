#pragma once
// Widget helpers: rectangles on the screen and on device pixels, the backing scale, finding a
// child widget by class, and passing the deactivation of colour wells down the view tree.

#include <QRectF>
#include <QWidget>

namespace ViewExtensions {

// The rectangle moved from the view's coordinates onto the screen (global coordinates).
QRectF convertRectToScreen(const QWidget* view, const QRectF& rect);
// Device pixels per point of the view's window (2.0 on a double-density screen).
double backingScale(const QWidget* view);
// The rectangle with every edge moved to the nearest device-pixel boundary.
QRectF backingAlignedRect(const QWidget* view, const QRectF& rect);
// The view itself when it is a `type` (or inherits it), else the first such descendant,
// depth first in child order; none when there is none.
QWidget* subviewOfClass(QWidget* view, const QMetaObject& type);
template <typename T>
T* subviewOfClass(QWidget* view)
{
    return static_cast<T*>(subviewOfClass(view, T::staticMetaObject));
}

// Views that act on deactivateWellSubcontrols (colour wells) implement this; an
// implementation that should also reach its own subviews calls
// deactivateWellSubcontrolsOfSubviews.
class WellSubcontrolsDeactivation {
public:
    virtual ~WellSubcontrolsDeactivation() = default;
    virtual void deactivateWellSubcontrols() = 0;
};
// The view's own deactivation when it has one, else the message passed on to each subview
// in turn, so that it travels down the whole tree.
void deactivateWellSubcontrols(QWidget* view);
void deactivateWellSubcontrolsOfSubviews(QWidget* view);

} // namespace ViewExtensions
