#pragma once
// Operations on PDF and image files: validity and rights tests, pictures of pages and of
// image files, image file writing and the extraction of a page's images to files.
// Class operations only; they use documents of their own, so any thread may call those
// that open files (each opened document on one thread at a time).

#include "platform/pdf/PDFTypes.h"

#include <QImage>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QUrl>

class HVCPDFUtilities {
public:
    HVCPDFUtilities() = delete;

    // Validity and rights. A file that does not open is not valid, not unlocked and not
    // printable, and counts as locked.
    static bool isPDFDocumentValidAtFileURL(const QUrl& url); // false for no URL
    static bool isPDFDocumentValidAtPath(const QString& path);
    static bool PDFDocumentHasPassword(const QString& path);
    static bool isPDFDocumentLockedAtPath(const QString& path);
    static bool isPDFDocumentLockPritingAtPath(const QString& path);
    // Whether the document is unlocked, with the password when one is given.
    static bool isUnlockPDFDcoumentAtPathWithPassword(const QString& path, const QString& password);
    static bool isAllowPrintingPDFDcoumentAtPathWithPassword(const QString& path, const QString& password);
    // The document, unlocked with the password when one is given; null when that fails.
    static PDFDocumentRef initPDFDocumentAtPathWithPassword(const QString& path, const QString& password);
    static bool isPDFDocumentIsUnlocked(const PDFDocumentRef& document);
    static bool isPDFDocumentIsEncrypted(const PDFDocumentRef& document);
    static bool isPDFDocumentAllowsPrinting(const PDFDocumentRef& document);
    static bool isPDFDocumentAllowsCopying(const PDFDocumentRef& document);
    static bool isPDFDcoumentUnlockWithPassword(const PDFDocumentRef& document, const QString& password);
    static QImage initImageAtPath(const QString& path); // null when none can be read
    static bool isImageDocumentValidAtPath(const QString& path);

    // Geometry
    // Maps a onto b: the origin moved, the size scaled, then moved to b's origin.
    static QTransform CGAffineTransformFromRectToRect(const QRectF& a, const QRectF& b);
    // The media box (595 × 842 when unusable), turned by the page's rotation, at the origin.
    static QRectF MediaBoxOfPDFPage(const PDFPage& page);

    // Pictures; page numbers count from 1.
    // The whole page at `dpi` dots per inch across and down; null without the page.
    static QImage capturePDFDocumentAtPageDpi(const PDFDocumentRef& document, int pageNumber, const QSizeF& dpi);
    // The page placed in a bitmap of `size` pixels (the page's own size when empty) by the
    // scaling and alignment codes of ScaleAndAlignRectInRect; cut to the page with
    // `sizeToFit`; the rest of the bitmap stays transparent (the page itself is on white).
    static QImage capturePDFDocumentAtPageWithSizeScalingAlignmentSizeToFitDrawPDFBackground(
        const PDFDocumentRef& document, int pageNumber, const QSizeF& size, int scaling, int alignment, bool sizeToFit,
        bool background);
    static QImage capturePDFDocumentWithPasswordPageSize(const QString& path, const QString& password, int pageNumber,
                                                         const QSizeF& size);
    // A PDF with one page per image file (narrower than 2 pixels: skipped), each image taken
    // to be at 300 dots per inch; false when the file cannot be written.
    static bool PrintImageWithPathsToPath(const QStringList& imagePaths, const QString& path);

    // Image files. `type` is "public.jpeg", "public.png", "public.tiff" (one bit per pixel,
    // CCITT group 4) or a format Qt writes; the resolution is in dots per inch.
    static bool saveCGImageToURLImageResolutionImageTypeImageQuality(const QImage& image, const QUrl& url,
                                                                    const QSizeF& resolution, const QString& type,
                                                                    float quality);

    // Extraction: every image of the page written to a file of the application's temporary
    // folder ("<page number>-<name>.jpeg", ".jp2" or ".png"); JPEG and JPEG 2000 data
    // keep their stored bytes, other images are written as JPEG of `quality`, or as PNG when
    // they have a mask. Answers name -> path; empty without images.
    static QMap<QString, QString> extractJPEGFromPDFPageWithQuality(const PDFPage& page, float quality);
};
