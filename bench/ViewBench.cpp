// The shared render pool and the document view on a 1,000-page document: thumbnails of
// every page beside MuPDF on one thread, the main thread's share of Select All and Copy,
// and the memory the process keeps after scrolling through the document.
#include "BenchSupport.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "platform/pdf/PDFSelection.h"
#include "platform/pdf/PDFView.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kThumbnailSide = 128;

// Every page fitted into a square of kThumbnailSide pixels, by MuPDF on one thread.
void Thumbnails_MuPDF(benchmark::State& state)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, bench::thousandPagesPath().toLocal8Bit().constData());
    const float scale = float(kThumbnailSide) / 792;
    for (auto _ : state) {
        for (int i = 0; i < bench::kPages; ++i) {
            fz_page* page = fz_load_page(ctx, doc, i);
            fz_pixmap* pix = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_rgb(ctx), 0);
            benchmark::DoNotOptimize(fz_pixmap_samples(ctx, pix));
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
    }
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}

// The same through the shared pool of render workers.
void Thumbnails_Pool(benchmark::State& state)
{
    bench::renderThroughQueue(state, bench::kPages, QSize(kThumbnailSide * 612 / 792, kThumbnailSide));
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &up);
}

// Ctrl+A and at once Ctrl+C on a freshly opened document, until the text is on the
// clipboard. The counters give the main thread's longest event and its busy time.
void SelectAllAndCopy_View(benchmark::State& state)
{
    auto* app = bench::TimedApplication::instance();
    double longest = 0, busy = 0;
    qint64 copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PDFView view;
        view.resize(1000, 1000);
        view.setDocument(PDFDocument::openFile(bench::thousandPagesPath()));
        view.show();
        QApplication::clipboard()->clear();
        QApplication::processEvents();
        app->resetTimes();
        state.ResumeTiming();

        press(&view, Qt::Key_A, Qt::ControlModifier);
        press(&view, Qt::Key_C, Qt::ControlModifier);
        while (QApplication::clipboard()->text().isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);

        state.PauseTiming();
        longest = std::max(longest, app->longestEventMs());
        busy += app->busyMs();
        copied = QApplication::clipboard()->text().size();
        state.ResumeTiming();
    }
    state.counters["longest_event_ms"] = longest;
    state.counters["main_thread_ms"] = benchmark::Counter(busy, benchmark::Counter::kAvgIterations);
    state.counters["characters"] = double(copied);
}

void processEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Scrolls a 1000 x 1000 view at 100% through every page, each screen shown once its pages
// have arrived, then idles; the counters give the process's resident memory then, and the
// size of the images of one screen of pages.
void ScrollThroughAndIdle_View(benchmark::State& state)
{
    double rss = 0, screen = 0, peak = 0;
    for (auto _ : state) {
        PDFView view;
        view.resize(1000, 1000);
        PDFDocumentRef doc = PDFDocument::openFile(bench::thousandPagesPath());
        view.setDocument(doc);
        view.setScaleFactor(1);
        view.show();
        auto* queue = view.findChild<PDFRenderQueue*>();
        QScrollBar* bar = view.verticalScrollBar();
        for (;;) {
            view.viewport()->repaint();
            double shown = 0;
            for (const PDFPageRef& page : view.visiblePages()) {
                const QSize pixels = view.frameForPage(page).size().toSize();
                shown += 4.0 * pixels.width() * pixels.height();
                bool exact = false;
                while (queue->image(page.get(), pixels, &exact), !exact)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            }
            screen = std::max(screen, shown / (1 << 20));
            peak = std::max(peak, bench::residentMegabytes());
            if (bar->value() == bar->maximum())
                break;
            bar->setValue(bar->value() + view.viewport()->height());
        }
        processEventsFor(4000);
        rss = bench::residentMegabytes();
    }
    state.counters["rss_after_idle_mb"] = rss;
    state.counters["peak_rss_mb"] = peak;
    state.counters["screen_of_pages_mb"] = screen;
}

} // namespace

BENCHMARK(Thumbnails_MuPDF)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Thumbnails_Pool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SelectAllAndCopy_View)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ScrollThroughAndIdle_View)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
