// The model's annotations: making the appearance of an ink drawing of 10,000 points and of
// a free-text box of 2,000 characters, and hit-testing a point against 1,000 annotations.
#include "model/HVModelClasses.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationShapes.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

PDFDocumentRef freshDocument()
{
    static const bool installed = [] {
        InstallModelClasses();
        return true;
    }();
    (void)installed;
    return PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), 0, {}}}));
}

void BM_InkAppearance10000Points(benchmark::State& state)
{
    const PDFDocumentRef doc = freshDocument();
    auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(50, 50, 500, 700));
    QPainterPath stroke;
    for (int i = 0; i < 10000; ++i)
        SKPDFAnnotationInk::addPointToZaraNotesPath(
            QPointF(250 + 240 * std::sin(i * 0.01), 350 + 340 * std::cos(i * 0.0137)), stroke);
    ink->setPaths({stroke});
    doc->page(0)->addAnnotation(ink);
    for (auto _ : state)
        ink->updateAppearance();
}
BENCHMARK(BM_InkAppearance10000Points)->Unit(benchmark::kMillisecond);

void BM_FreeTextAppearance2000Characters(benchmark::State& state)
{
    const PDFDocumentRef doc = freshDocument();
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(50, 50, 500, 700));
    QString text;
    while (text.size() < 2000)
        text += QStringLiteral("Words of a note that wrap onto many lines. ");
    box->setContents(text.left(2000));
    doc->page(0)->addAnnotation(box);
    for (auto _ : state)
        box->updateAppearance();
}
BENCHMARK(BM_FreeTextAppearance2000Characters)->Unit(benchmark::kMillisecond);

void BM_HitTest1000Annotations(benchmark::State& state)
{
    const PDFDocumentRef doc = freshDocument();
    const PDFPageRef page = doc->page(0);
    for (int i = 0; i < 1000; ++i) {
        const QRectF bounds(10 + (i % 25) * 23, 10 + (i / 25) * 19, 20, 15);
        PDFAnnotationRef a;
        switch (i % 3) {
        case 0:
            a = SKPDFAnnotationSquare::initWithBounds(bounds);
            break;
        case 1: {
            auto ink = SKPDFAnnotationInk::initWithBounds(bounds);
            QPainterPath stroke(QPointF(0, 0));
            stroke.cubicTo(QPointF(5, 15), QPointF(15, 0), QPointF(20, 15));
            ink->setPaths({stroke});
            a = ink;
            break;
        }
        default:
            a = SKPDFAnnotationMarkup::initWithBoundsPointsType(bounds, {{0, 15}, {20, 15}, {0, 0}, {20, 0}},
                                                               kPDFMarkupTypeHighlight);
        }
        page->addAnnotation(a);
    }
    const std::vector<PDFAnnotationRef> annotations = page->annotations();
    int hits = 0;
    for (auto _ : state) {
        // The topmost annotation under a point that misses most of them, as the view asks.
        for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
            if (HVAnnotationOf(*it)->hitTest(QPointF(300.5, 400.5))) {
                ++hits;
                break;
            }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTest1000Annotations)->Unit(benchmark::kMillisecond);

} // namespace
