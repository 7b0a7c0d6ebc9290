#pragma once
// Pages annotated by the tests themselves.

#include "platform/pdf/PDFTypes.h"

#include <QColor>
#include <QPointF>

namespace fixtures {

// Adds one annotation of every kind the engine draws (square, circle, line with an arrow end,
// ink, highlight, underline, strike-out, free text, note, a named stamp and a picture
// stamp) to `page`, laid out in a 300 x 400 point area from `origin` upwards, plus a link
// to the page itself. Text markups (left out on request) sit over the fixture text line at
// (72, 720); the highlight blends by multiplying, so it gives the page a transparency group.
void addEveryKind(const PDFPageRef& page, const QPointF& origin = QPointF(72, 120), bool textMarkups = true);

// The interior colour of a square, circle or line; invalid for other kinds.
QColor interiorOf(const PDFAnnotationRef& annotation);

} // namespace fixtures
