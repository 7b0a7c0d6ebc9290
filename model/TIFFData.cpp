/*
 * Encodes a QImage as a TIFF file held in memory. The two public functions convert the image to a
 * fixed pixel layout and pass write() a callback that sets the tags describing that layout.
 * libtiff then works on a MemoryFile through the callbacks below, which share its position as a
 * file would. The bytes are complete only after TIFFClose, so they are taken after it.
 */
#include "model/TIFFData.h"

#include <tiffio.h>
#include <cstring>

namespace {

// A growing buffer that libtiff writes into (and reads back while it writes directories).
struct MemoryFile {
    QByteArray bytes;
    qint64 position = 0;
};

tsize_t readMemory(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // Clamps the request to what is left: with 100 bytes and position 90, a read of 20 gives 10.
    // Past the end the difference is negative and the count becomes 0.
    const qint64 count = std::max<qint64>(0, std::min<qint64>(size, file->bytes.size() - file->position));
    std::memcpy(data, file->bytes.constData() + file->position, size_t(count));
    file->position += count;
    return tsize_t(count);
}

tsize_t writeMemory(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // The buffer grows only when the write passes its end. With 100 bytes, writing 20 at position
    // 90 makes it 110, while rewriting a header at 0 keeps the size.
    const qint64 end = file->position + size;
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, size_t(size));
    file->position = end;
    return size;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = base + qint64(offset);
    return toff_t(file->position);
}

// The buffer belongs to write(), so there is nothing to close.
int closeMemory(thandle_t) { return 0; }
toff_t sizeMemory(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->bytes.size()); }
// Zero says that mapping is not available, and libtiff then uses the read callback.
int mapMemory(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapMemory(thandle_t, tdata_t, toff_t) {}

void setResolution(TIFF* tiff, const QSizeF& resolution)
{
    // QSizeF counts as empty when either side is zero or less, so both resolutions are recorded or
    // neither.
    if (resolution.isEmpty())
        return;
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(resolution.width()));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(resolution.height()));
}

// Writes the rows of `image` (already in the layout the fields describe) as one strip each.
template <typename Fields>
QByteArray write(const QImage& image, Fields&& fields)
{
    if (image.isNull())
        return {};
    MemoryFile file;
    TIFF* tiff = TIFFClientOpen("memory", "w", &file, readMemory, writeMemory, seekMemory, closeMemory, sizeMemory,
                                mapMemory, unmapMemory);
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The layout tags must be set before the first scanline, since libtiff sizes its buffers and
    // sets up the codec from them.
    fields(tiff);
    bool ok = true;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = TIFFWriteScanline(tiff, const_cast<uchar*>(image.constScanLine(y)), uint32_t(y), 0) >= 0;
    // Closing writes what is still pending and frees the handle, so it also runs after a failed
    // row.
    TIFFClose(tiff);
    return ok ? file.bytes : QByteArray();
}

} // namespace

namespace TIFFData {

QByteArray fromImage(const QImage& image, const QSizeF& resolution)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return write(rgba, [&](TIFF* tiff) {
        // Format_RGBA8888 keeps colour not multiplied by alpha, in the byte order R, G, B, A on
        // every platform; the tag has to say the same.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // With 0 libtiff chooses the rows per strip from the size of a scanline, so the width,
        // bits and samples must already be set.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        setResolution(tiff, resolution);
    });
}

QByteArray groupFourFromImage(const QImage& image, const QSizeF& resolution)
{
    // Qt's one-bit format with colour 0 white and 1 black matches "min is white".
    QImage mono = image.convertToFormat(QImage::Format_Grayscale8)
                      .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (!mono.isNull() && qGray(mono.color(0)) < qGray(mono.color(1)))
        mono.invertPixels();
    return write(mono, [&](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        // The whole page becomes a single strip.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(mono.height()));
        setResolution(tiff, resolution);
    });
}

} // namespace TIFFData
