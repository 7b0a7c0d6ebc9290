/*
 * Answers questions about PDF and image files, renders pages to bitmaps, builds a PDF from images,
 * and writes images to disk. The functions that take a path open the document afresh on each call,
 * while those that take a document work on the caller's object. Page numbers count from 1 here and
 * are turned into the engine's index in one helper. Failure comes back as false, a null document,
 * a null image or an empty map, except that the two lock queries by path answer true for a file
 * that can't be opened.
 */
#include "model/HVCPDFUtilities.h"

#include "foundation/Geometry.h"
#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"
#include "model/TIFFData.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFPageImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

namespace {

// Missing paths and folders give null without reaching the engine.
PDFDocumentRef openAt(const QString& path)
{
    return QFileInfo(path).isFile() ? PDFDocument::openFile(path) : nullptr;
}

PDFPageRef pageNumbered(const PDFDocumentRef& document, int number)
{
    return document ? document->page(number - 1) : nullptr;
}

// QSaveFile replaces the target only at commit, so a failed or short write leaves a file already
// there as it was.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

bool HVCPDFUtilities::isPDFDocumentValidAtFileURL(const QUrl& url)
{
    return url.isLocalFile() && isPDFDocumentValidAtPath(url.toLocalFile());
}

bool HVCPDFUtilities::isPDFDocumentValidAtPath(const QString& path)
{
    return openAt(path) != nullptr;
}

// Tests encryption, not the lock: a document can be encrypted and still not be locked.
bool HVCPDFUtilities::PDFDocumentHasPassword(const QString& path)
{
    const PDFDocumentRef doc = openAt(path);
    return doc && doc->isEncrypted();
}

// A file that can't be opened counts as locked, so true doesn't promise that a password would
// help.
bool HVCPDFUtilities::isPDFDocumentLockedAtPath(const QString& path)
{
    const PDFDocumentRef doc = openAt(path);
    return !doc || doc->isLocked();
}

bool HVCPDFUtilities::isPDFDocumentLockPritingAtPath(const QString& path)
{
    const PDFDocumentRef doc = openAt(path);
    return !doc || doc->isLocked() || !doc->allowsPrinting();
}

// An empty password is never tried, so a file that opens without one answers true.
bool HVCPDFUtilities::isUnlockPDFDcoumentAtPathWithPassword(const QString& path, const QString& password)
{
    const PDFDocumentRef doc = initPDFDocumentAtPathWithPassword(path, password);
    return doc && !doc->isLocked();
}

bool HVCPDFUtilities::isAllowPrintingPDFDcoumentAtPathWithPassword(const QString& path, const QString& password)
{
    const PDFDocumentRef doc = initPDFDocumentAtPathWithPassword(path, password);
    return doc && !doc->isLocked() && doc->allowsPrinting();
}

// A refused password gives null, but an empty one gives the document as opened, perhaps still
// locked. Callers have to check isLocked() before they use its pages.
PDFDocumentRef HVCPDFUtilities::initPDFDocumentAtPathWithPassword(const QString& path, const QString& password)
{
    const PDFDocumentRef doc = openAt(path);
    if (doc && !password.isEmpty() && !doc->unlockWithPassword(password))
        return nullptr;
    return doc;
}

bool HVCPDFUtilities::isPDFDocumentIsUnlocked(const PDFDocumentRef& document)
{
    return document && !document->isLocked();
}

bool HVCPDFUtilities::isPDFDocumentIsEncrypted(const PDFDocumentRef& document)
{
    return document && document->isEncrypted();
}

bool HVCPDFUtilities::isPDFDocumentAllowsPrinting(const PDFDocumentRef& document)
{
    return document && document->allowsPrinting();
}

bool HVCPDFUtilities::isPDFDocumentAllowsCopying(const PDFDocumentRef& document)
{
    return document && document->allowsCopying();
}

// This is more than a question: the unlocking acts on the caller's document.
bool HVCPDFUtilities::isPDFDcoumentUnlockWithPassword(const PDFDocumentRef& document, const QString& password)
{
    return document && document->unlockWithPassword(password);
}

QImage HVCPDFUtilities::initImageAtPath(const QString& path)
{
    // QImageReader doesn't apply orientation metadata by default, so a photo comes back as its
    // pixels are stored.
    return QFileInfo(path).isFile() ? QImageReader(path).read() : QImage();
}

bool HVCPDFUtilities::isImageDocumentValidAtPath(const QString& path)
{
    return !initImageAtPath(path).isNull();
}

QTransform HVCPDFUtilities::CGAffineTransformFromRectToRect(const QRectF& a, const QRectF& b)
{
    // A source without width or height can't be scaled without dividing by zero, so it is only
    // moved.
    if (a.width() == 0 || a.height() == 0)
        return QTransform::fromTranslate(b.x() - a.x(), b.y() - a.y());
    // Qt applies the factors from left to right: move to the origin, scale, move to the target.
    // From (10, 10, 20, 20) to (0, 0, 40, 60), the point (20, 20) becomes (10, 10) and then (20,
    // 30).
    return QTransform::fromTranslate(-a.x(), -a.y()) * QTransform::fromScale(b.width() / a.width(), b.height() / a.height())
        * QTransform::fromTranslate(b.x(), b.y());
}

QRectF HVCPDFUtilities::MediaBoxOfPDFPage(const PDFPage& page)
{
    QRectF media = page.boundsForBox(kPDFDisplayBoxMediaBox);
    if (media.isEmpty())
        media = QRectF(0, 0, 595, 842);
    // A quarter turn swaps the sides: 595 by 842 turned by 90 gives 842 by 595. The box's own
    // origin is dropped, so callers get the size as displayed, at zero.
    const QSizeF size = page.rotation() % 180 ? media.size().transposed() : media.size();
    return QRectF(QPointF(0, 0), size);
}

QImage HVCPDFUtilities::capturePDFDocumentAtPageDpi(const PDFDocumentRef& document, int pageNumber, const QSizeF& dpi)
{
    const PDFPageRef page = pageNumbered(document, pageNumber);
    if (!page || dpi.isEmpty())
        return {};
    const QSizeF upright = MediaBoxOfPDFPage(*page).size();
    const QSize pixels(int(upright.width() * dpi.width() / 72), int(upright.height() * dpi.height() / 72));
    // The page is rendered at the larger of the two resolutions and then squeezed to fit. A 612 by
    // 792 page at 200 by 100 dpi renders at 200/72 and is scaled to 1700 by 1100, so neither
    // direction loses detail.
    const QImage drawn = page->render(std::max(dpi.width(), dpi.height()) / 72, kPDFDisplayBoxMediaBox);
    return drawn.size() == pixels ? drawn
                                  : drawn.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage HVCPDFUtilities::capturePDFDocumentAtPageWithSizeScalingAlignmentSizeToFitDrawPDFBackground(
    const PDFDocumentRef& document, int pageNumber, const QSizeF& size, int scaling, int alignment, bool sizeToFit,
    bool background)
{
    const PDFPageRef page = pageNumbered(document, pageNumber);
    if (!page)
        return {};
    const QSizeF upright = MediaBoxOfPDFPage(*page).size();
    // An empty size means the page's own size, one pixel per point.
    const QSize pixels = (size.isEmpty() ? upright : size).toSize();
    if (pixels.isEmpty())
        return {};
    const QRectF placed = ScaleAndAlignRectInRect(QRectF(QPointF(0, 0), upright), QRectF(QPoint(0, 0), pixels), scaling, alignment);
    QImage bitmap(pixels, QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        // The placed rectangle is y-up; the bitmap's rows run down.
        const QRectF target(placed.x(), pixels.height() - placed.y() - placed.height(), placed.width(), placed.height());
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The larger ratio is used, so the page isn't enlarged when it is drawn into the target.
        const double scale = std::max(placed.width() / upright.width(), placed.height() / upright.height());
        if (background)
            painter.fillRect(target, Qt::white);
        // The engine draws pages on white, so the flag only matters where nothing is drawn.
        painter.drawImage(target, page->render(scale, kPDFDisplayBoxMediaBox));
        // The target is widened to whole pixels, then clipped to the bitmap, because a copy
        // reaching outside would add blank edges.
        if (sizeToFit)
            return bitmap.copy(target.toAlignedRect() & bitmap.rect());
    }
    return bitmap;
}

QImage HVCPDFUtilities::capturePDFDocumentWithPasswordPageSize(const QString& path, const QString& password,
                                                               int pageNumber, const QSizeF& size)
{
    const PDFDocumentRef doc = initPDFDocumentAtPathWithPassword(path, password);
    // With an empty password the document may come back locked, so null alone is not enough to
    // test.
    if (!doc || doc->isLocked())
        return {};
    // Trimming to the placed page means the result can be smaller than `size`.
    return capturePDFDocumentAtPageWithSizeScalingAlignmentSizeToFitDrawPDFBackground(doc, pageNumber, size, 0, 0, true,
                                                                                      true);
}

bool HVCPDFUtilities::PrintImageWithPathsToPath(const QStringList& imagePaths, const QString& path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the sizes below serve for both page
    // and drawing.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(768, 1024), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    bool first = true;
    for (const QString& imagePath : imagePaths) {
        const QImage image = initImageAtPath(imagePath);
        // An unreadable image is null with width 0 and is skipped here, as is one a single pixel
        // wide.
        if (image.width() < 2)
            continue;
        // Pixels count as 300 to the inch whatever the file says: 2550 by 3300 gives a page of 612
        // by 792 points.
        const QSizeF points(image.width() * 72.0 / 300, image.height() * 72.0 / 300);
        // The size has to be set before begin() or newPage() starts the page it is meant for. The
        // exact match stops Qt from snapping to a nearby standard size.
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (first) {
            if (!painter.begin(&writer))
                return false;
            first = false;
        } else if (!writer.newPage()) {
            return false;
        }
        painter.drawImage(QRectF(QPointF(0, 0), points), image);
    }
    if (first && !painter.begin(&writer)) // no image: an empty document
        return false;
    return painter.end();
}

bool HVCPDFUtilities::saveCGImageToURLImageResolutionImageTypeImageQuality(const QImage& image, const QUrl& url,
                                                                           const QSizeF& resolution, const QString& type,
                                                                           float quality)
{
    // Fractions are cut off, so 299.9 becomes 299 and anything below 1 becomes 0, which outside
    // TIFF leaves the image's own density.
    const QSizeF dpi(std::trunc(resolution.width()), std::trunc(resolution.height()));
    if (image.isNull() || !url.isLocalFile()) {
        std::fputs("Couldn't create image destination!\n", stderr);
        return false;
    }
    const QString path = url.toLocalFile();
    bool written = false;
    if (type == QLatin1String("public.tiff")) {
        written = writeBytes(path, TIFFData::groupFourFromImage(image, dpi));
    } else {
        QImage copy = image;
        if (!dpi.isEmpty()) {
            // Qt stores dots per metre: 300 dpi becomes 11811.
            copy.setDotsPerMeterX(qRound(dpi.width() / 0.0254));
            copy.setDotsPerMeterY(qRound(dpi.height() / 0.0254));
        }
        // Any other type gives its last dotted part as the format name, as "public.heic" gives
        // "heic".
        const QByteArray format = type == QLatin1String("public.jpeg") ? "jpeg"
            : type == QLatin1String("public.png")                      ? "png"
                                                                        : type.section('.', -1).toLatin1();
        QImageWriter writer(path, format);
        if (format == "jpeg")
            writer.setQuality(qBound(0, qRound(quality * 100), 100));
        // JPEG holds no alpha, so the image is made plain RGB first; other formats get it as it
        // is.
        written = writer.write(format == "jpeg" ? copy.convertToFormat(QImage::Format_RGB888) : copy);
    }
    if (!written)
        std::fputs("Couldn't write image to file!\n", stderr);
    return written;
}

// The result maps each image's original resource name to the file written. It is empty both when
// the page has no images and when they or the folder can't be had.
QMap<QString, QString> HVCPDFUtilities::extractJPEGFromPDFPageWithQuality(const PDFPage& page, float quality)
{
    QMap<QString, QString> written;
    const auto images = PDFPageImagesOfPage(page);
    if (!images)
        return written;
    const QString folder = TemporaryFolder::path();
    if (folder.isEmpty())
        return written;
    // A page without an index is numbered 1.
    const int number = std::max(page.pageIndex(), 0) + 1;
    for (const PDFPageImage& image : *images) {
        // Resource names come from the file: keep only characters safe in a file name.
        QString name = image.name;
        // "Im/1" becomes "Im_1". Different names can turn out alike, so the path goes through
        // NewPathWithPath.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_+-]")), QStringLiteral("_"));
        // Images still encoded keep their format and their bytes. Decoded ones become JPEG, or PNG
        // when they have a mask, since JPEG can't hold transparency.
        const char* extension = image.format == PDFPageImage::Format::JPEG       ? "jpeg"
            : image.format == PDFPageImage::Format::JPEG2000                     ? "jp2"
            : image.hasMask                                                      ? "png"
                                                                                 : "jpeg";
        const QString path = HVUtilities::NewPathWithPath(
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(number).arg(name, QLatin1String(extension))));
        bool ok = false;
        if (image.format != PDFPageImage::Format::Decoded)
            ok = writeBytes(path, image.encoded);
        else
            ok = saveCGImageToURLImageResolutionImageTypeImageQuality(
                image.image, QUrl::fromLocalFile(path), {}, image.hasMask ? "public.png" : "public.jpeg", quality);
        // Only files fully written are listed; the remains of a failed one are removed.
        if (ok)
            written.insert(image.name, path);
        else
            QFile::remove(path);
    }
    return written;
}
