#pragma once
// The seven note icons and the pop-up bubble, drawn in code in a 24 x 24 point design box
// whose lower-left corner is `offset`, in the colours derived from a base colour: the
// outline filled with a gradient from the base to a lighter colour and stroked in a darker
// one; glyphs in the darker colour over a white shadow, so they look engraved.

#include "HVCanvas.h"

namespace HVNoteIcons {

void drawTextAnnotationIconCommentOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconKeyOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconNoteOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconHelpOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconNewParagraphOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconParagraphOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
void drawTextAnnotationIconInsertOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas);
// The icon of a note icon type (0 Comment to 6 Insert); false for any other type.
bool drawIcon(int iconType, const QColor& base, QPointF offset, HVCanvas& canvas);
// The comment bubble with its tail at the lower left, for pop-ups.
void drawPopupBubble(const QColor& base, QPointF offset, HVCanvas& canvas);

} // namespace HVNoteIcons
