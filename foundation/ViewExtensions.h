#pragma once
// Widget helpers: rectangles on the screen and on device pixels, the backing scale, and
// finding a child widget by class.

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

} // namespace ViewExtensions
