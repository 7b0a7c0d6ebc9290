// Restyling from the tool strip on a page holding 500 annotations: from the release of the
// mouse on a cell of the stroke well's colour grid to the page's new image, with the work
// the tab's controller does in between (the view restyles its active annotation). The counters
// give the main thread's busy time and the part of the release spent outside the view.
#include "EditedPage.h"
#include "panels/HVQVNewAnnotationToolsView.h"

#include <QElapsedTimer>

namespace {

// What the tab's controller does with the strip's reports; it keeps the time the view took.
struct Relay : HVQVNewAnnotationToolsViewDelegate {
    explicit Relay(HVPDFView& view) : view(view) {}
    void HVQVNewAnnotationToolsViewDidChangeStrokeColor(HVQVNewAnnotationToolsView*, const QColor& color) override
    {
        QElapsedTimer timer;
        timer.start();
        view.updateAnnotationStrokeColorIfNeed(color);
        viewMs += timer.nsecsElapsed() * 1e-6;
    }
    HVPDFView& view;
    double viewMs = 0;
};

void ColorGridPickToNewImage_Panels(benchmark::State& state)
{
    bench::EditedPage edited;
    HVQVNewAnnotationToolsView strip;
    Relay relay(edited.view);
    strip.setDelegate(&relay);
    strip.resize(900, 40);
    strip.show();
    (void)QTest::qWaitForWindowExposed(&strip);
    const PDFAnnotationRef square = edited.page->annotations()[bench::kAnnotations / 2];
    edited.view.activeThisAnnotation(square);
    strip.notifySelectedAnnotations({square}, &edited.view);
    edited.waitForImage();
    auto* app = bench::TimedApplication::instance();
    ZKColorWell* well = strip.strokeColorWell();
    double busy = 0, releaseMs = 0;
    int round = 0;
    for (auto _ : state) {
        well->showPopover();
        ZKColorPicker* grid = well->menuView()->colorPickerView();
        const QPoint cell = grid->frameForIndex(round++ % 2 ? 65 : 77).center();
        QMouseEvent move(QEvent::MouseMove, cell, grid->mapToGlobal(cell), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(grid, &move);
        app->resetTimes();
        QElapsedTimer timer;
        timer.start();
        QMouseEvent release(QEvent::MouseButtonRelease, cell, grid->mapToGlobal(cell), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(grid, &release);
        releaseMs += timer.nsecsElapsed() * 1e-6;
        edited.waitForImage();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
        busy += app->busyMs();
    }
    // The main thread's time in all, and the share of the release outside the view's restyle.
    state.counters["main_thread_ms"] = benchmark::Counter(busy, benchmark::Counter::kAvgIterations);
    state.counters["panels_ms"] = benchmark::Counter(releaseMs - relay.viewMs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(ColorGridPickToNewImage_Panels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
