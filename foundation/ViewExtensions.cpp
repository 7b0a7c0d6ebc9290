/*
 * Maps and aligns rectangles for a widget and walks the widget tree, either to find a class or to
 * pass on a deactivation. The two deactivation functions call each other to descend.
 */
#include "ViewExtensions.h"

#include <cmath>

namespace ViewExtensions {

QRectF convertRectToScreen(const QWidget* view, const QRectF& rect)
{
    return QRectF(view->mapToGlobal(rect.topLeft()), rect.size());
}

double backingScale(const QWidget* view)
{
    return view ? view->devicePixelRatioF() : 1.0;
}

QRectF backingAlignedRect(const QWidget* view, const QRectF& rect)
{
    const double s = backingScale(view);
    // Edges are rounded, not the size, so rectangles sharing an edge still meet. At scale 2, x 0.3
    // and width 1.2 give edges 0.5 and 1.5, hence width 1.0.
    const double left = std::round(rect.left() * s) / s, top = std::round(rect.top() * s) / s;
    const double right = std::round((rect.x() + rect.width()) * s) / s;
    const double bottom = std::round((rect.y() + rect.height()) * s) / s;
    return QRectF(left, top, right - left, bottom - top);
}

QWidget* subviewOfClass(QWidget* view, const QMetaObject& type)
{
    if (!view)
        return nullptr;
    if (view->metaObject()->inherits(&type))
        return view;
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = subviewOfClass(widget, type))
                return found;
        }
    }
    return nullptr;
}

void deactivateWellSubcontrols(QWidget* view)
{
    // A view with its own implementation ends the descent here unless it passes the message on
    // itself. A null view fails the cast and is caught by the other function's null check.
    if (auto* own = dynamic_cast<WellSubcontrolsDeactivation*>(view))
        own->deactivateWellSubcontrols();
    else
        deactivateWellSubcontrolsOfSubviews(view);
}

void deactivateWellSubcontrolsOfSubviews(QWidget* view)
{
    if (!view)
        return;
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            deactivateWellSubcontrols(widget);
    }
}

} // namespace ViewExtensions
