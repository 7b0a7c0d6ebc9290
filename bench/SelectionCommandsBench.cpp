// The document view's commands on a long text selection, as the main thread feels them:
// the context menu after Select All on 300 pages, Copy Rich Text of those pages until the
// clipboard holds it, and the highlight tool over a 5,000-page selection until the
// annotations are in. Each counter "longest_main_ms" is the longest the window could not
// answer: the command's own call or any event handled until its result was there.
#include "BenchSupport.h"
#include "pdfview/HVPDFView.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFSelection.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// A shown view of a fresh copy of the first `pages` pages of text, everything selected.
struct SelectedView {
    explicit SelectedView(int pages)
    {
        UserDefaults::setStorageDirectory(preferences.path());
        view.resize(900, 1000);
        view.setUndoManager(&undo);
        view.setDocument(PDFDocument::openFile(bench::textPagesPath(pages)));
        view.show();
        QApplication::processEvents();
        view.selectAll();
        while (!view.currentSelection())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QTemporaryDir preferences;
    bench::ModelClasses model;
    UndoManager undo;
    HVPDFView view;
};

// Runs `command`, then the event loop until `done`; the longest main-thread stretch meanwhile.
template <typename Command, typename Done>
double longestWhile(Command&& command, Done&& done)
{
    auto* app = bench::TimedApplication::instance();
    app->resetTimes();
    QElapsedTimer call;
    call.start();
    command();
    const double own = call.nsecsElapsed() * 1e-6;
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return std::max(own, app->longestEventMs());
}

void ContextMenuAfterSelectAll_View(benchmark::State& state)
{
    SelectedView selected(300);
    const QPoint at(450, 500);
    double longest = 0;
    for (auto _ : state) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, selected.view.viewport()->mapToGlobal(at));
        longest = std::max(longest, longestWhile([&] { delete selected.view.menuForEvent(&event); }, [] { return true; }));
    }
    state.counters["longest_main_ms"] = longest;
}

void CopyRichText_View(benchmark::State& state)
{
    SelectedView selected(300);
    double longest = 0;
    for (auto _ : state) {
        QApplication::clipboard()->clear();
        longest = std::max(longest, longestWhile([&] { selected.view.copyAttributedString(); }, [] {
                               const QMimeData* mime = QApplication::clipboard()->mimeData();
                               return mime && mime->hasHtml();
                           }));
    }
    state.counters["longest_main_ms"] = longest;
}

void HighlightToolOverSelection_View(benchmark::State& state)
{
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelectedView selected(5000);
        selected.view.setSelectedViewMode(HVPDFViewModeAnnotate);
        state.ResumeTiming();
        longest = std::max(longest, longestWhile(
                                        [&] { selected.view.setSelectedAnnotationTool(HVPDFAnnotationToolHighlight); },
                                        [&] { return selected.undo.canUndo(); }));
    }
    state.counters["longest_main_ms"] = longest;
}

} // namespace

BENCHMARK(ContextMenuAfterSelectAll_View)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(CopyRichText_View)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HighlightToolOverSelection_View)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
