// Flattening every annotation of a 100-page document with 20 annotations a page, beside
// saving the same document unflattened. Both open the document from the same bytes first.
#include "model/HVPDFUtil.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;
constexpr int kAnnotationsPerPage = 20;

// The annotated document's bytes, made once per run.
const QByteArray& annotatedDocument()
{
    // A function-local static, so the lambda runs on the first call alone. Both benchmarks make
    // that call before their loop, which keeps building the document out of the measured time.
    static const QByteArray data = [] {
        auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(kPages));
        const char* const kinds[] = {"Square", "Circle", "Line", "Ink", "FreeText"};
        for (int p = 0; p < kPages; ++p) {
            const auto page = doc->page(p);
            for (int i = 0; i < kAnnotationsPerPage; ++i) {
                // Four columns and five rows with gaps of 20 and 40, so no two bounds overlap: i =
                // 19 gives column 3, row 4, from (430, 620) to (540, 720).
                const QRectF bounds(40 + (i % 4) * 130, 60 + (i / 4) * 140, 110, 100);
                auto annotation = PDFAnnotation::create(kinds[i % 5], bounds);
                // 37 shares no factor with 360, so the 20 hues of a page all differ; i = 10 wraps
                // from 370 to 10.
                annotation->setColor(QColor::fromHsv((i * 37) % 360, 200, 200));
                if (auto ink = std::dynamic_pointer_cast<PDFAnnotationInk>(annotation)) {
                    QPainterPath stroke(bounds.topLeft());
                    stroke.cubicTo(bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight());
                    ink->setPaths({stroke});
                } else if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(annotation)) {
                    line->setStartPoint(QPointF(0, 0));
                    // Repeats the width and height of bounds, so the two must change together.
                    line->setEndPoint(QPointF(110, 100));
                } else if (annotation->type() == "FreeText") {
                    annotation->setContents(QStringLiteral("Note %1 on page %2").arg(i).arg(p + 1));
                }
                page->addAnnotation(annotation);
            }
        }
        return doc->dataRepresentation();
    }();
    return data;
}

void SaveUnflattened(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray& data = annotatedDocument();
    for (auto _ : state) {
        // Reopened in each pass, as in the flattening benchmark, so the cost of opening is in both
        // results and cancels out when they are compared.
        auto doc = PDFDocument::openData(data);
        benchmark::DoNotOptimize(doc->writeToFile(dir.filePath("saved.pdf")));
    }
}

void FlattenEveryAnnotation(benchmark::State& state)
{
    const QByteArray& data = annotatedDocument();
    for (auto _ : state) {
        auto doc = PDFDocument::openData(data);
        auto flat = HVPDFUtil::FlattenPDFDocumentApplyAll(doc, true);
        if (!flat)
            state.SkipWithError("flattening failed");
        // SkipWithError doesn't leave the loop body, so this line still runs after a failure and
        // must check flat for null.
        QFile::remove(flat ? flat->filePath() : QString());
    }
}

} // namespace

BENCHMARK(SaveUnflattened)->Unit(benchmark::kMillisecond);
BENCHMARK(FlattenEveryAnnotation)->Unit(benchmark::kMillisecond);
