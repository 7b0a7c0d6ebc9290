#pragma once
// Small extensions the kit's views use: the row height that goes with a font, the width a
// vertical scroll bar takes from a view, and whether a responder lies inside a view.

#include <QFont>

class QObject;
class QWidget;

namespace FontExtensions {

// The height of one line of the font as text layout gives it: whole ascent and descent
// plus the leading, in points.
double defaultViewLineHeight(const QFont& font);

} // namespace FontExtensions

namespace ScrollerExtensions {

// The width of a regular vertical scroll bar; 0 when the style overlays its scroll bars.
double effectiveScrollerWidth();

} // namespace ScrollerExtensions

namespace ResponderExtensions {

// Whether the responder is the view or lies inside it: a widget answers by its parents; any
// other object (a controller, the application) is inside no view, not even when it is the
// view's child.
bool isDescendantOf(const QObject* responder, const QWidget* view);

} // namespace ResponderExtensions
