// The sidebar on the 1,000-page document (and a 10,000-page one): the thumbnails' first
// screen and a scroll to the end, a search for a common word (its first hit and all of them,
// beside MuPDF searching every page on one thread), and the sort of a list of 10,000
// annotations. The counters give the main thread's longest event.
#include "BenchSupport.h"
#include "model/ArrayExtensionsSorting.h"
#include "panels/HVQVLeftViewController.h"
#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/support/PdfFixtures.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The bench's 10,000-page file: the pages of the 1,000-page one, ten times over.
const QString& tenThousandPagesPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("Line %1 of a page of text, long enough to fill most of its width.").arg(i + 1);
        std::vector<fixtures::PageSpec> pages(10 * bench::kPages, fixtures::PageSpec{{612, 792}, 0, lines});
        return fixtures::writeFile(dir.path(), "pages.pdf", fixtures::pdfWithPages(pages));
    }();
    return path;
}

const QString& pathFor(int pages) { return pages > bench::kPages ? tenThousandPagesPath() : bench::thousandPagesPath(); }

// A window of the sidebar beside a view of the file.
struct Window {
    explicit Window(const QString& path)
    {
        window.resize(1200, 1000);
        auto* layout = new QHBoxLayout(&window);
        sidebar = new HVQVLeftViewController(&window);
        sidebar->setFixedWidth(240);
        view = new HVPDFView(&window);
        layout->addWidget(sidebar);
        layout->addWidget(view, 1);
        document = PDFDocument::openFile(path);
        view->setDocument(document);
        sidebar->setPdfView(view);
        window.show();
        QApplication::processEvents();
    }
    // The rows shown all hold their page's image.
    bool screenShown() const
    {
        SKThumbnailTableView* list = sidebar->thumbnailView();
        const int first = std::max(0, list->rowAt(0));
        int last = list->rowAt(list->viewport()->height() - 1);
        if (last < 0)
            last = int(sidebar->thumbnails().size()) - 1;
        const qint64 placeholder = sidebar->thumbnails().back()->currentImage().cacheKey();
        for (int row = first; row <= last; ++row)
            if (sidebar->thumbnails()[size_t(row)]->currentImage().cacheKey() == placeholder && row != last)
                return false;
        return true;
    }
    void waitForScreen() const
    {
        while (!screenShown())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    QWidget window;
    HVQVLeftViewController* sidebar;
    HVPDFView* view;
    PDFDocumentRef document;
};

// From loading the thumbnails to the first screen of page images.
void Thumbnails_FirstScreen(benchmark::State& state)
{
    bench::ModelClasses classes;
    auto* app = bench::TimedApplication::instance();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window window(pathFor(int(state.range(0))));
        app->resetTimes();
        state.ResumeTiming();
        window.sidebar->loadData();
        window.waitForScreen();
        state.PauseTiming();
        longest = std::max(longest, app->longestEventMs());
        state.ResumeTiming();
    }
    state.counters["longest_event_ms"] = longest;
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

// Scrolls the thumbnails a screen at a time to the end, each screen shown before the next.
// The memory counters: the page images the thumbnails keep and the renderer's cache bound.
void Thumbnails_ScrollToEnd(benchmark::State& state)
{
    bench::ModelClasses classes;
    auto* app = bench::TimedApplication::instance();
    double longest = 0, kept = 0, rssGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window window(bench::thousandPagesPath());
        window.sidebar->loadData();
        window.waitForScreen();
        const double before = residentMegabytes();
        app->resetTimes();
        state.ResumeTiming();
        QScrollBar* bar = window.sidebar->thumbnailView()->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + window.sidebar->thumbnailView()->viewport()->height());
            window.waitForScreen();
        }
        state.PauseTiming();
        longest = std::max(longest, app->longestEventMs());
        const auto& thumbnails = window.sidebar->thumbnails();
        double bytes = 0;
        const qint64 placeholder = thumbnails.front()->currentImage().cacheKey();
        for (const auto& thumbnail : thumbnails)
            if (thumbnail->currentImage().cacheKey() != placeholder)
                bytes += double(thumbnail->currentImage().sizeInBytes());
        kept = bytes / (1 << 20);
        rssGrowth = residentMegabytes() - before;
        state.ResumeTiming();
    }
    state.counters["longest_event_ms"] = longest;
    state.counters["kept_images_mb"] = kept;
    state.counters["render_cache_bound_mb"] = 16;
    state.counters["rss_growth_mb"] = rssGrowth;
}

// Searches "page" (40 hits a page): the first hit listed, and all of them.
void Search_CommonWord(benchmark::State& state)
{
    bench::ModelClasses classes;
    auto* app = bench::TimedApplication::instance();
    double longest = 0, firstHit = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window window(pathFor(int(state.range(0))));
        window.sidebar->selectTabAtIndex(HVQVLeftViewTabSearch);
        QListView* list = window.sidebar->searchTable();
        app->resetTimes();
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        window.sidebar->findStringForward("page", true);
        while (list->model()->rowCount() == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double first = double(clock.nsecsElapsed()) / 1e6;
        while (window.document->isFinding())
            QApplication::processEvents();
        state.PauseTiming();
        firstHit = std::max(firstHit, first);
        longest = std::max(longest, app->longestEventMs());
        hits = double(window.sidebar->ma_searchItems().size());
        state.ResumeTiming();
    }
    state.counters["first_hit_ms"] = firstHit;
    state.counters["longest_event_ms"] = longest;
    state.counters["hits"] = hits;
}

// MuPDF searching every page of the file for the word on one thread.
void Search_MuPDF(benchmark::State& state)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, bench::thousandPagesPath().toLocal8Bit().constData());
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        fz_quad quads[64];
        for (int i = 0; i < bench::kPages; ++i) {
            fz_page* page = fz_load_page(ctx, doc, i);
            hits += fz_search_page(ctx, page, "page", nullptr, quads, 64);
            fz_drop_page(ctx, page);
        }
    }
    state.counters["hits"] = hits;
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}

// The annotation list's membership and sort of 10,000 annotations (ten a page), in each of
// the four sort orders.
void AnnotationList_Sort(benchmark::State& state)
{
    bench::ModelClasses classes;
    PDFDocumentRef document = PDFDocument::openFile(bench::thousandPagesPath());
    for (int i = 0; i < bench::kPages; ++i)
        for (int k = 0; k < 10; ++k) {
            const PDFAnnotationRef annotation =
                PDFAnnotation::create(k % 2 ? "Square" : "Circle", QRectF(50 + 40 * k, 700 - 60 * k, 30, 30));
            annotation->setColor(QColor::fromHsv((i * 10 + k) % 360, 200, 200));
            document->page(i)->addAnnotation(annotation);
        }
    HVAnnotationList all;
    for (int i = 0; i < bench::kPages; ++i)
        for (const PDFAnnotationRef& annotation : document->page(i)->annotations())
            all.push_back(annotation);
    const auto order = ArrayExtensions::annotationListOrderForSetting(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(order(all));
    state.counters["annotations"] = double(all.size());
}

} // namespace

BENCHMARK(Thumbnails_FirstScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Thumbnails_ScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Search_CommonWord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Search_MuPDF)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(AnnotationList_Sort)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
