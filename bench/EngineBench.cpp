// The engine against MuPDF called directly, in one run: opening a 1,000-page document
// and showing its first page, sizing every page of it, editing its page list, and rendering
// pages at 100% and 200%.
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "platform/pdf/PDFView.h"
#include "BenchSupport.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using bench::kPages;
constexpr int kRenderedPages = 20; // the pages the rendering benchmarks cycle through

// MuPDF directly: its own context, opening by path, fz_new_pixmap_from_page.
struct Direct {
    Direct() : ctx(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) { fz_register_document_handlers(ctx); }
    ~Direct() { fz_drop_context(ctx); }
    fz_context* ctx;
};

void renderDirect(fz_context* ctx, fz_page* page, double scale)
{
    fz_pixmap* pix = fz_new_pixmap_from_page(ctx, page, fz_scale(float(scale), float(scale)), fz_device_rgb(ctx), 0);
    benchmark::DoNotOptimize(fz_pixmap_samples(ctx, pix));
    fz_drop_pixmap(ctx, pix);
}

void OpenAndShowFirstPage_MuPDF(benchmark::State& state)
{
    Direct direct;
    const QByteArray path = bench::thousandPagesPath().toLocal8Bit();
    for (auto _ : state) {
        fz_document* doc = fz_open_document(direct.ctx, path.constData());
        benchmark::DoNotOptimize(fz_count_pages(direct.ctx, doc));
        fz_page* page = fz_load_page(direct.ctx, doc, 0);
        renderDirect(direct.ctx, page, 1.0);
        fz_drop_page(direct.ctx, page);
        fz_drop_document(direct.ctx, doc);
    }
}

void OpenAndShowFirstPage_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
        benchmark::DoNotOptimize(doc->page(0)->render(1.0).constBits());
    }
}

// What laying out a document asks of it: every page's object and displayed size.
void OpenAndSizeEveryPage_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
        for (int i = 0; i < doc->pageCount(); ++i)
            benchmark::DoNotOptimize(doc->page(i)->displaySizeForBox(kPDFDisplayBoxCropBox));
    }
}

// An edit of the page list once every page has been loaded, as after a search of the text.
void ExchangePagesWithEveryPageLoaded_Engine(benchmark::State& state)
{
    PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
    for (int i = 0; i < doc->pageCount(); ++i)
        benchmark::DoNotOptimize(doc->page(i)->numberOfCharacters());
    for (auto _ : state)
        doc->exchangePageAtIndexWithPageAtIndex(0, kPages - 1);
}

// The whole way to the screen: the view lays out every page, a worker opens its copy of
// the file and renders the first page, the view paints it.
void OpenAndShowFirstPage_View(benchmark::State& state)
{
    for (auto _ : state) {
        PDFView view;
        view.resize(800, 1000);
        PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
        view.setDocument(doc);
        view.show();
        const QRect frame = view.frameForPage(doc->page(0)).toRect();
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            // The text's first line turns dark once the image has arrived.
            const QImage shot = view.viewport()->grab(QRect(frame.left() + 72, frame.top() + 62, 40, 12)).toImage();
            bool dark = false;
            for (int y = 0; y < shot.height() && !dark; ++y)
                for (int x = 0; x < shot.width() && !dark; ++x)
                    dark = qGray(shot.pixel(x, y)) < 100;
            if (dark)
                break;
        }
    }
}

void Render_MuPDF(benchmark::State& state)
{
    const double scale = double(state.range(0)) / 100;
    Direct direct;
    fz_document* doc = fz_open_document(direct.ctx, bench::thousandPagesPath().toLocal8Bit().constData());
    std::vector<fz_page*> pages;
    for (int i = 0; i < kRenderedPages; ++i)
        pages.push_back(fz_load_page(direct.ctx, doc, i));
    int i = 0;
    for (auto _ : state)
        renderDirect(direct.ctx, pages[size_t(i++ % kRenderedPages)], scale);
    for (fz_page* page : pages)
        fz_drop_page(direct.ctx, page);
    fz_drop_document(direct.ctx, doc);
}

void Render_Engine(benchmark::State& state)
{
    const double scale = double(state.range(0)) / 100;
    PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
    std::vector<PDFPageRef> pages;
    for (int i = 0; i < kRenderedPages; ++i)
        pages.push_back(doc->page(i));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pages[size_t(i++ % kRenderedPages)]->render(scale).constBits());
}

// A hundred pages at 100%: MuPDF on one thread against the render queue's workers.
constexpr int kBatch = 100;

void RenderBatch_MuPDF(benchmark::State& state)
{
    Direct direct;
    fz_document* doc = fz_open_document(direct.ctx, bench::thousandPagesPath().toLocal8Bit().constData());
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            fz_page* page = fz_load_page(direct.ctx, doc, i);
            renderDirect(direct.ctx, page, 1.0);
            fz_drop_page(direct.ctx, page);
        }
    fz_drop_document(direct.ctx, doc);
}

void RenderBatch_Queue(benchmark::State& state)
{
    bench::renderThroughQueue(state, kBatch, QSize(612, 792));
}

} // namespace

BENCHMARK(RenderBatch_MuPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderBatch_Queue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAndShowFirstPage_MuPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndShowFirstPage_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndShowFirstPage_View)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndSizeEveryPage_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(ExchangePagesWithEveryPageLoaded_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Render_MuPDF)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Render_Engine)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::thousandPagesPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
