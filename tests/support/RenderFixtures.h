#pragma once
// Annotated pages and the command-line renderers that check how written files look.

#include "platform/pdf/PDFTypes.h"

#include <QImage>
#include <QPointF>
#include <QString>

namespace fixtures {

// Adds one annotation of every kind the engine draws (square, circle, line with arrow ends,
// ink, highlight, underline, strike-out, free text, note, a named stamp and a picture
// stamp) to `page`, laid out in a 300 x 400 point area from `origin` upwards, plus a link
// to the page itself. Text markups (left out on request) sit over the fixture text line at
// (72, 720); the highlight blends by multiplying, so it gives the page a transparency group.
void addEveryKind(const PDFPageRef& page, const QPointF& origin = QPointF(72, 120), bool textMarkups = true);

// Page `page` (from 1) of a file drawn by `mutool draw` / `pdftoppm` at `dpi`, as RGB; null
// when the renderer is missing or fails.
QImage drawnByMutool(const QString& path, int dpi, int page = 1, const QString& password = {});
QImage drawnByPdftoppm(const QString& path, int dpi, int page = 1);

// The number of pixels whose channels differ by more than `tolerance`; the pixel count of
// the larger image when the sizes differ.
qint64 differingPixels(const QImage& a, const QImage& b, int tolerance = 0);

} // namespace fixtures
