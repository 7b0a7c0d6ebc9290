// The model's annotations: making the appearance of an ink drawing of 10,000 points and of
// a free-text box of 2,000 characters, hit-testing a point against 1,000 annotations,
// pasting an ink drawing of many strokes, fitting a box narrower than its border, and what
// a box of a few characters outside Latin-1 adds to a manual-like file.
#include "BenchSupport.h"
#include "model/HVAnnotationPasteboard.h"
#include "model/HVModelClasses.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationShapes.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QMimeData>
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

// A file of 60 pages of text and a box of three words in the installed faces (Greek and
// three kanji where a face has them): the counters are the file's size before and after,
// and the time is the saving.
void BM_SaveFileWithAFewForeignCharacters(benchmark::State& state)
{
    freshDocument();
    const PDFDocumentRef doc = PDFDocument::openFile(bench::textPagesPath(60));
    const qsizetype before = doc->dataRepresentation().size();
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(72, 600, 300, 40));
    box->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    box->setContents(QStringLiteral("Ωμέγα 漢字語"));
    doc->page(0)->addAnnotation(box);
    qsizetype after = 0;
    for (auto _ : state)
        after = doc->dataRepresentation().size();
    state.counters["before_KB"] = double(before) / 1024;
    state.counters["after_KB"] = double(after) / 1024;
}
BENCHMARK(BM_SaveFileWithAFewForeignCharacters)->Unit(benchmark::kMillisecond);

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

// Pasting an ink drawing of `range(0)` strokes of 12 points each from the clipboard form
// onto a page, as Paste does: read for the page's document, moved to the place pasted at
// and added to the page.
void BM_PasteInkStrokes(benchmark::State& state)
{
    const PDFDocumentRef doc = freshDocument();
    auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(50, 50, 500, 700));
    QVector<QPainterPath> strokes;
    for (int s = 0; s < state.range(0); ++s) {
        QPainterPath stroke;
        for (int i = 0; i < 12; ++i)
            stroke.lineTo(QPointF(5 + (s % 40) * 12 + i, 5 + (s / 40) * 25 + 10 * std::sin(i + s)));
        strokes.append(stroke);
    }
    ink->setPaths(strokes);
    QMimeData mime;
    HVAnnotationPasteboard::writeAnnotationsToMimeData({ink}, mime);
    const PDFPageRef page = doc->page(0);
    for (auto _ : state) {
        for (const PDFAnnotationRef& pasted : HVAnnotationPasteboard::readAnnotationsFromMimeData(&mime, doc)) {
            pasted->setBounds(pasted->bounds().translated(10, -10));
            page->addAnnotation(pasted);
            page->removeAnnotation(pasted);
        }
    }
}
BENCHMARK(BM_PasteInkStrokes)->Arg(160)->Arg(1000)->Unit(benchmark::kMillisecond);

// Fitting and drawing a box of `range(0)` characters whose border is wider than half the
// box, so that no width is left for its text: words, or (`range(1)` 1) one long word.
void BM_FreeTextNarrowerThanItsBorder(benchmark::State& state)
{
    const PDFDocumentRef doc = freshDocument();
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(50, 50, 20, 700));
    box->setBorder(PDFBorder(kPDFBorderStyleSolid, 15));
    QString text;
    while (text.size() < state.range(0))
        text += state.range(1) ? QStringLiteral("Unbrokenletters") : QStringLiteral("Words of a note that wrap. ");
    box->setContents(text.left(int(state.range(0))));
    doc->page(0)->addAnnotation(box);
    for (auto _ : state) {
        benchmark::DoNotOptimize(box->boundsForFixedWidth());
        box->updateAppearance();
    }
}
BENCHMARK(BM_FreeTextNarrowerThanItsBorder)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

} // namespace
