// The PDF view while annotations are edited on a page holding 500 of them: one mouse move
// of a drag (moving an annotation; drawing a rectangle's preview) with the repaint it
// asks for, and the time from the end of an edit until the page's new image has arrived,
// beside MuPDF's own display list and raster of the whole page.
#include "EditedPage.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QElapsedTimer>

namespace {

using bench::EditedPage;
using bench::kAnnotations;

void DragMoveStep_View(benchmark::State& state)
{
    EditedPage edited;
    const PDFAnnotationRef square = edited.page->annotations()[kAnnotations / 2];
    const QPoint at = edited.onPage(square->bounds().center());
    edited.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    edited.moveStep(state, at);
}

void DrawPreviewStep_View(benchmark::State& state)
{
    EditedPage edited;
    edited.view.setSelectedViewMode(HVPDFViewModeAnnotate);
    edited.view.setSelectedAnnotationTool(HVPDFAnnotationToolSquare);
    const QPoint from = edited.onPage({100, 200}), at = edited.onPage({400, 600});
    edited.send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    edited.moveStep(state, at);
}

// A whole move (press, move by 4 pixels, release); timed from the release to the arrival
// of the page's new image. The counters give the main thread's busy time meanwhile and the
// display lists made per move.
void EditToNewImage_View(benchmark::State& state)
{
    EditedPage edited;
    auto* app = bench::TimedApplication::instance();
    const PDFAnnotationRef square = edited.page->annotations()[kAnnotations / 2];
    double busy = 0;
    int round = 0;
    const int lists = edited.queue()->displayListsMade();
    for (auto _ : state) {
        const QPoint at = edited.onPage(square->bounds().center());
        const QPoint to = at + QPoint(round++ % 2 ? -4 : 4, 0);
        edited.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        edited.send(QEvent::MouseMove, to, Qt::LeftButton);
        edited.send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        app->resetTimes();
        QElapsedTimer timer;
        timer.start();
        edited.waitForImage();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
        busy += app->busyMs();
    }
    state.counters["main_thread_ms"] = benchmark::Counter(busy, benchmark::Counter::kAvgIterations);
    state.counters["display_lists"] =
        benchmark::Counter(edited.queue()->displayListsMade() - lists, benchmark::Counter::kAvgIterations);
}

// The peer of the above: the same page, saved, drawn whole by MuPDF on one thread into a
// display list and then an image of the same size.
void EditToNewImage_MuPDF(benchmark::State& state)
{
    EditedPage edited;
    const QByteArray data = edited.doc->dataRepresentation();
    const QSize pixels = (edited.view.frameForPage(edited.page).size() * edited.view.devicePixelRatioF()).toSize();
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_stream* stream =
        fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    fz_document* doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
    fz_page* page = fz_load_page(ctx, doc, 0);
    const fz_rect bounds = fz_bound_page(ctx, page);
    const fz_matrix scale = fz_scale(pixels.width() / (bounds.x1 - bounds.x0), pixels.height() / (bounds.y1 - bounds.y0));
    for (auto _ : state) {
        fz_display_list* list = fz_new_display_list_from_page(ctx, page);
        fz_pixmap* pix = fz_new_pixmap_from_display_list(ctx, list, scale, fz_device_bgr(ctx), 0);
        benchmark::DoNotOptimize(fz_pixmap_samples(ctx, pix));
        fz_drop_pixmap(ctx, pix);
        fz_drop_display_list(ctx, list);
    }
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    fz_drop_context(ctx);
}

// A drag of 100 ms (a move every 8 ms, the events handled in between, as at a mouse's
// rate) and its release; timed from the release to the arrival of the page's new image.
// The counters give the display lists made and the page images shown during each drag.
void DragToNewImage_View(benchmark::State& state)
{
    EditedPage edited;
    const PDFAnnotationRef square = edited.page->annotations()[kAnnotations / 2];
    int round = 0;
    const int lists = edited.queue()->displayListsMade();
    int shown = 0;
    bool dragging = false;
    QObject::connect(edited.queue(), &PDFRenderQueue::pageRendered, [&] { shown += dragging; });
    for (auto _ : state) {
        const QPoint at = edited.onPage(square->bounds().center());
        const int side = round++ % 2 ? -1 : 1;
        edited.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        dragging = true;
        QPoint to = at;
        for (int move = 1; move <= 12; ++move) {
            to = at + QPoint(side * move, 0);
            edited.send(QEvent::MouseMove, to, Qt::LeftButton);
            QElapsedTimer step;
            step.start();
            while (step.elapsed() < 8)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        }
        dragging = false;
        edited.send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QElapsedTimer timer;
        timer.start();
        edited.waitForImage();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
    state.counters["display_lists"] =
        benchmark::Counter(edited.queue()->displayListsMade() - lists, benchmark::Counter::kAvgIterations);
    state.counters["images_shown"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(DragMoveStep_View)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(DrawPreviewStep_View)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(EditToNewImage_View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(EditToNewImage_MuPDF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(DragToNewImage_View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
