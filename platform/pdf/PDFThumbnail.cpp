/*
 * Opens a PDF file in a MuPDF context made for this one call, rasterises the first page at the
 * scale that fits the size, and copies the pixels into an image of its own; a failure on the way
 * gives a null image, and once the context exists each outcome passes through the same drops.
 */
#include "PDFThumbnail.h"

#include "Fz.h"

#include <QFile>
#include <cmath>
#include <cstring>

namespace PDFThumbnail {

QImage firstPageOfFile(const QString& path, QSize size)
{
    if (size.isEmpty())
        return {};
    fz_context* c = nullptr;
    try {
        c = fz::newWorkerContext();
    } catch (const fz::Error&) {
        return {};
    }
    const QByteArray file = QFile::encodeName(path);
    const float maxWidth = float(size.width()), maxHeight = float(size.height());
    // Declared outside the try so that the drops at the end reach whatever was made before a
    // failure; MuPDF's drop functions accept null.
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    int w = 0, h = 0, stride = 0;
    const unsigned char* samples = nullptr;
    QImage image;
    try {
        fz::run(c, [&] {
            doc = reinterpret_cast<fz_document*>(pdf_open_document(c, file.constData()));
            if (fz_needs_password(c, doc) && !fz_authenticate_password(c, doc, ""))
                fz_throw(c, FZ_ERROR_GENERIC, "the file is locked");
            if (fz_count_pages(c, doc) < 1)
                fz_throw(c, FZ_ERROR_GENERIC, "the file has no pages");
            page = fz_load_page(c, doc, 0);
            const fz_rect bounds = fz_bound_page(c, page);
            const float pageWidth = bounds.x1 - bounds.x0, pageHeight = bounds.y1 - bounds.y0;
            if (pageWidth <= 0 || pageHeight <= 0)
                fz_throw(c, FZ_ERROR_GENERIC, "the page is empty");
            // The smaller ratio keeps both sides within the size: a page of 600 by 800 in 300 by
            // 300 takes 0.375 and becomes 225 by 300.
            const float scale = fminf(maxWidth / pageWidth, maxHeight / pageHeight);
            // The final 0 asks for no alpha channel: the page lies on white, with the three bytes
            // per pixel that the copy below counts on.
            pixmap = fz_new_pixmap_from_page(c, page, fz_scale(scale, scale), fz_device_rgb(c), 0);
            w = fz_pixmap_width(c, pixmap);
            h = fz_pixmap_height(c, pixmap);
            stride = fz_pixmap_stride(c, pixmap);
            samples = fz_pixmap_samples(c, pixmap);
        });
        image = QImage(w, h, QImage::Format_RGB888);
        // Copied by rows, because QImage pads its lines to four bytes and the pixmap has its own
        // stride.
        for (int y = 0; y < h && !image.isNull(); ++y)
            std::memcpy(image.scanLine(y), samples + size_t(y) * size_t(stride), size_t(w) * 3);
    } catch (const fz::Error&) {
        image = QImage();
    }
    fz_drop_pixmap(c, pixmap);
    fz_drop_page(c, page);
    fz_drop_document(c, doc);
    // The context goes last, since the other drops need it.
    fz_drop_context(c);
    return image;
}

} // namespace PDFThumbnail
