#pragma once
// TIFF files of bitmaps, written with libtiff: colour pictures (RGBA, LZW) for the
// clipboard and files, and one-bit CCITT group 4 pages.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace TIFFData {

// The resolution is recorded in dots per inch where it is not empty. Empty data when the
// image is null or cannot be written.
QByteArray fromImage(const QImage& image, const QSizeF& resolution = {});
// One bit per pixel (black where the image is darker than mid-grey), CCITT group 4.
QByteArray groupFourFromImage(const QImage& image, const QSizeF& resolution = {});

} // namespace TIFFData
