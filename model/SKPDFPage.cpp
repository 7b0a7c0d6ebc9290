/*
 * Holds the values a page caches, its text as a document and its clipboard form. The rotation and
 * the foreground box are read on first use and kept in mutable members, so the const getters can
 * fill them. Adding or removing an annotation may clear the box, which the next call reads again.
 */
#include "model/SKPDFPage.h"

#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFAnnotation.h"

#include <QCborMap>
#include <QCborValue>
#include <QMimeData>
#include <QTextDocument>

SKPDFPage::SKPDFPage(const Source& source) : PDFPage(source)
{
}

int SKPDFPage::intrinsicRotation() const
{
    // A rotation of 90 is kept as 450 and an unrotated page as 360. Later turns of the page leave
    // the answer as it was.
    if (intrinsicRotation_ == 0)
        intrinsicRotation_ = rotation() + 360;
    return intrinsicRotation_ - 360;
}

QRectF SKPDFPage::foregroundBox() const
{
    if (foregroundBox_.isNull())
        foregroundBox_ = boundsForBox(kPDFDisplayBoxMediaBox);
    return foregroundBox_;
}

void SKPDFPage::setBoundsForBox(const QRectF& bounds, PDFDisplayBox box)
{
    if (box == kPDFDisplayBoxCropBox)
        foregroundBox_ = QRectF();
    PDFPage::setBoundsForBox(bounds, box);
}

void SKPDFPage::resetForegroundBoxFor(const PDFAnnotationRef& annotation)
{
    if (annotation && !foregroundBox_.contains(annotation->bounds()))
        foregroundBox_ = QRectF();
}

void SKPDFPage::addAnnotation(const PDFAnnotationRef& annotation)
{
    resetForegroundBoxFor(annotation);
    PDFPage::addAnnotation(annotation);
}

void SKPDFPage::removeAnnotation(const PDFAnnotationRef& annotation)
{
    resetForegroundBoxFor(annotation);
    PDFPage::removeAnnotation(annotation);
}

std::shared_ptr<QTextDocument> SKPDFPage::attributedString() const
{
    auto text = std::make_shared<QTextDocument>();
    text->setPlainText(string());
    return text;
}

void SKPDFPage::writeToMimeData(QMimeData& data)
{
    data.setData(HVPasteboardTypePDFPage, QCborValue(QCborMap()).toCbor());
}

PDFPageRef SKPDFPage::pageFromMimeData(const QMimeData& data)
{
    // Data that do not parse as a CBOR map give null; the entries of the map are not read.
    if (!data.hasFormat(HVPasteboardTypePDFPage) || !QCborValue::fromCbor(data.data(HVPasteboardTypePDFPage)).isMap())
        return nullptr;
    return PDFDocument::newBlankPage(QSizeF(612, 792));
}
