#pragma once
// Small extensions the kit's views use: the row height that goes with a font and the width a
// vertical scroll bar takes from a view.

#include <QFont>

namespace FontExtensions {

// The height of one line of the font as text layout gives it: whole ascent and descent
// plus the leading, in points.
double defaultViewLineHeight(const QFont& font);

} // namespace FontExtensions

namespace ScrollerExtensions {

// The width of a regular vertical scroll bar; 0 when the style overlays its scroll bars.
double effectiveScrollerWidth();

} // namespace ScrollerExtensions
