// How a render worker finds the pages of its own copy of a file, every page loaded in order
// as thumbnails ask for them, on flat page trees of 1,000 and 10,000 pages: MuPDF with the
// copy's page tree mapped once (which in 1.21 keeps a reference to every page loaded, never
// released), MuPDF looking each page up from the tree's root (no map), and the pool's
// worker (the map, with what a load keeps released).
#include "BenchSupport.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFRenderPool.h"
#include "tests/support/PdfFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The path of a file of `pages` pages in one flat tree, written once per run.
QString flatTreePath(int pages)
{
    static QTemporaryDir dir;
    const QString name = QStringLiteral("flat-%1.pdf").arg(pages);
    if (!QFile::exists(dir.filePath(name)))
        fixtures::writeFile(dir.path(), name, fixtures::pdfWithPageCount(pages));
    return dir.filePath(name);
}

void loadEveryPageWithMuPDF(benchmark::State& state, bool mapped)
{
    const int pages = int(state.range(0));
    const QByteArray path = flatTreePath(pages).toLocal8Bit();
    fz_context* ctx = fz::newWorkerContext();
    pdf_document* doc = pdf_open_document(ctx, path.constData());
    if (mapped)
        pdf_load_page_tree(ctx, doc);
    for (auto _ : state)
        for (int i = 0; i < pages; ++i)
            fz_drop_page(ctx, fz_load_page(ctx, &doc->super, i));
    state.SetItemsProcessed(state.iterations() * pages);
    if (mapped)
        pdf_drop_page_tree(ctx, doc);
    pdf_drop_document(ctx, doc);
    fz_drop_context(ctx);
}

void WorkerPageLoad_MuPDFMapped(benchmark::State& state) { loadEveryPageWithMuPDF(state, true); }
void WorkerPageLoad_MuPDFWalked(benchmark::State& state) { loadEveryPageWithMuPDF(state, false); }

void WorkerPageLoad_Worker(benchmark::State& state)
{
    const int pages = int(state.range(0));
    PDFDocumentRef doc = PDFDocument::openFile(flatTreePath(pages));
    PDFRenderPool::Worker worker(PDFRenderPool::kStoreBytes);
    worker.document(PDFRenderSource::of(*doc));
    fz_context* ctx = worker.own();
    for (auto _ : state)
        for (int i = 0; i < pages; ++i)
            fz::run(ctx, [&] { fz_drop_page(ctx, worker.loadPage(i)); });
    state.SetItemsProcessed(state.iterations() * pages);
}

} // namespace

BENCHMARK(WorkerPageLoad_MuPDFMapped)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerPageLoad_MuPDFWalked)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerPageLoad_Worker)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
