#pragma once
// Shared by the annotation tests of the model: documents to put annotations on, and a
// class with the base behaviour only.

#include "model/HVAnnotation.h"
#include "model/HVModelAnnotations.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

namespace modeltest {

// An annotation of the engine's class `Engine` with the base behaviour only, as the model
// gives types without a kind of their own.
template <typename Engine>
class BaseOnly : public Engine, public HVAnnotation {
public:
    explicit BaseOnly(const PDFAnnotation::Source& source)
        : Engine(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
    {
    }
};

template <typename Engine = PDFAnnotation>
std::shared_ptr<BaseOnly<Engine>> baseOnly(const QString& type, const QRectF& bounds)
{
    return std::dynamic_pointer_cast<BaseOnly<Engine>>(HVCreateAnnotationWithMaker(
        type, bounds, [](const PDFAnnotation::Source& s) { return std::make_shared<BaseOnly<Engine>>(s); }));
}

// The two pages every geometry case runs on: an upright Letter page, and a page rotated
// by 90 degrees whose crop box does not start at the origin.
struct Pages {
    PDFDocumentRef document;
    PDFPageRef upright, rotated;
};

inline Pages twoPages()
{
    Pages pages;
    pages.document = PDFDocument::openData(
        fixtures::pdfWithPages({{QSizeF(612, 792), 0, {"First line of text", "Second line"}},
                                {QSizeF(612, 792), 90, {"Rotated text"}}}));
    pages.upright = pages.document->page(0);
    pages.rotated = pages.document->page(1);
    pages.rotated->setBoundsForBox(QRectF(36, 48, 500, 700), kPDFDisplayBoxCropBox);
    return pages;
}

} // namespace modeltest
