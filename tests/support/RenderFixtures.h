#pragma once
// Renders of written PDF files by other programs, for checking that what the engine
// writes looks the same elsewhere.

#include <QImage>
#include <QString>

namespace fixtures {

// Page `pageIndex` of the file at `dpi` (its crop box, as shown), rendered by `mutool draw`
// or by `pdftoppm`; a null image when the program is missing or fails. `password` opens an
// encrypted file.
QImage renderWithMutool(const QString& path, int pageIndex, int dpi, const QString& password = {});
QImage renderWithPdftoppm(const QString& path, int pageIndex, int dpi);
// The text of a page as `mutool draw -F txt` extracts it.
QString textWithMutool(const QString& path, int pageIndex);
// What a checking program (`pdftotext`, `pdffonts`) prints to its standard output; empty
// when it is missing or fails.
QString outputOf(const QString& program, const QStringList& arguments);

// The share (0..1) of pixels whose colour differs by more than `tolerance` in any channel;
// 1 when the sizes differ by more than a pixel (renderers round page sizes differently).
// With `cell` > 1 the images are compared as averages of cell x cell blocks, which evens
// out how differently rasterisers smooth the edges of glyphs.
double differingPixelShare(const QImage& a, const QImage& b, int tolerance, int cell = 1);

} // namespace fixtures
