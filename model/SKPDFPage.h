#pragma once
// The page class of every document the application opens, and what the system adds to
// pages: index and labels, thumbnails and pictures of a page or part of it, its intrinsic
// rotation, the transform to the upright picture of a box and the reading-order key of a
// rectangle. The operations are static and take any engine page, so callers need no
// cast; what a page caches lives in its SKPDFPage object.

#include "foundation/ScalableImage.h"
#include "platform/pdf/PDFPage.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QVariantMap>
#include <vector>

class QMimeData;
class QTextDocument;

// The clipboard type of pages: a CBOR map of the page's (empty) properties.
inline const QString HVPasteboardTypePDFPage = QStringLiteral("application/x-hvpdf.pdf.pasteboard.pdfpage");

class SKPDFPage : public PDFPage {
public:
    explicit SKPDFPage(const Source& source);

    // Identity and labels (SKExtensions)
    static int pageIndex(const PDFPage& page); // 0 for a page of no document
    static int index(const PDFPage& page) { return pageIndex(page) + 1; }
    static QString sequentialLabel(const PDFPage& page);
    // The page's label from the file, else (or with sequential numbering) its number.
    static QString displayLabel(const PDFPage& page);
    static bool usesSequentialPageNumbering();
    static void setUsesSequentialPageNumbering(bool flag);
    // The rotation written in the page when it was first asked for.
    static int intrinsicRotation(const PDFPage& page);
    int intrinsicRotation() const;
    static int rotationAngle(const PDFPage& page) { return page.rotation(); }
    static bool isEditable(const PDFPage& page); // pages of this class are
    static QRectF foregroundBox(const PDFPage& page); // the media box
    QRectF foregroundBox() const;                     // the same, cached
    static std::vector<PDFAnnotationRef> notes(const PDFPage& page);

    // Geometry
    // Page space to the upright picture of the box, its lower-left corner at the origin.
    static QTransform affineTransformForBox(const PDFPage& page, PDFDisplayBox box);
    // The reading-order key: rows of one point from the top of the upright page, then the
    // position along the row in the document's reading direction.
    static double sortOrderForBounds(const PDFPage& page, const QRectF& bounds);
    // The size the text uses when laid out in a box of `size`.
    static QSizeF attributedStringSizeForContainerSize(const QTextDocument& text, const QSizeF& size);

    // Thumbnails and pictures
    // A thumbnail whose longer side is `size` points (the natural size for 0), on a white
    // page with a shadow of blur `radius`, with the page number `number` as a badge unless 0.
    static ScalableImage thumbnailWithSizeForBoxShadowBlurRadiusPageIndex(const PDFPage& page, double size,
                                                                          PDFDisplayBox box, double radius,
                                                                          qint64 number);
    static ScalableImage thumbnailWithSizeForBoxShadowBlurRadius(const PDFPage& page, double size, PDFDisplayBox box,
                                                                 double radius);
    static ScalableImage thumbnailWithSizeForBox(const PDFPage& page, double size, PDFDisplayBox box);
    static ScalableImage pageImage(const PDFPage& page);
    // TIFF data of the page (the zero rectangle) or of part of it; empty for an empty rectangle.
    static QByteArray TIFFDataForRect(const PDFPage& page, const QRectF& rect);
    // PDF data of the page (the zero rectangle) or of a copy cropped to the rectangle.
    static QByteArray PDFDataForRect(const PDFPage& page, const QRectF& rect);
    // The box drawn upright at one pixel per point, without anti-aliasing or image smoothing.
    static QImage newBitmapImageRepForBox(const PDFPage& page, PDFDisplayBox box);

    // Document and page classes
    // The page's text; the engine's text carries no attributes beyond the characters.
    std::shared_ptr<QTextDocument> attributedString() const;

    // Keep the foreground-box cache true.
    void setBoundsForBox(const QRectF& bounds, PDFDisplayBox box) override;
    void addAnnotation(const PDFAnnotationRef& annotation) override;
    void removeAnnotation(const PDFAnnotationRef& annotation) override;

    // Clipboard: pages travel as an empty property map; a page read back is a new blank one.
    static QVariantMap properties() { return {}; }
    static void setProperties(const QVariantMap&) {}
    static void writeToMimeData(QMimeData& data);
    static PDFPageRef pageFromMimeData(const QMimeData& data);

private:
    void resetForegroundBoxFor(const PDFAnnotationRef& annotation);
    mutable QRectF foregroundBox_;      // null until computed
    mutable int intrinsicRotation_ = 0; // plus 360 once known, so 0 means not yet known
};
