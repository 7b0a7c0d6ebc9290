#pragma once
// The first page of a PDF file rendered to fit a size, for file previews. Each call opens the
// file in a MuPDF context of its own, so it may be made from any thread.

#include <QImage>
#include <QSize>
#include <QString>

namespace PDFThumbnail {

// The first page (its crop box, rotated as displayed) on white, scaled to fit `size` pixels
// keeping its proportions; null when the file is no PDF, is locked by a password, has no pages
// or `size` is empty.
QImage firstPageOfFile(const QString& path, QSize size);

} // namespace PDFThumbnail
