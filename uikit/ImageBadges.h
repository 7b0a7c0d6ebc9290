#pragma once
// Toolbar image copies with a menu arrow or a plus badge, and the plus badge itself.

#include "foundation/ScalableImage.h"

namespace ImageExtensions {

// A 27 × 19 copy of the image moved 2 points to the left, with a small arrow pointing down at
// the right in the palette's text colour (the image opens a menu).
ScalableImage copyWithMenuBadge(const ScalableImage& image);
// A 27 × 19 copy of the image with a small white plus at the lower right (the tool adds).
ScalableImage copyWithAddBadge(const ScalableImage& image);
// Draws a white plus 11 points wide with a blue-grey edge, its lower left corner at `point`
// + (2.5, 2.5), into a y-up painter; the painter's state is kept.
void drawAddBadgeAtPoint(QPainter& painter, QPointF point);

} // namespace ImageExtensions
