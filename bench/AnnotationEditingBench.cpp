// The PDF view while annotations are edited on a page holding 500 of them: one mouse move
// of a drag (moving an annotation; drawing a rectangle's preview) with the repaint it
// asks for, and the time from the end of an edit until the page's new image has arrived.
#include "EditedPage.h"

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
BENCHMARK(DragToNewImage_View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
