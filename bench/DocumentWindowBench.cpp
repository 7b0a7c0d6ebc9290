// The document window with tabs of 1,000-page files: switching between two tabs (the main
// thread's time until the other tab's first page shows), opening the file into a new tab of
// a running window until its first page's text shows, and the resident memory of one and of
// 20 such tabs left idle.
#include "BenchSupport.h"

#include "pdfview/HVPDFView.h"
#include "shell/AppDelegate.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "shell/TabViewItem.h"
#include "uikit/DrawnImages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Copies of the 1,000-page fixture, one per tab (a file opens in one tab only).
QStringList thousandPageCopies(int count)
{
    static QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("copy%1.pdf").arg(i));
        if (!QFile::exists(path))
            QFile::copy(bench::thousandPagesPath(), path);
        paths << path;
    }
    return paths;
}

void waitForText(HVPDFView* view)
{
    while (!bench::showsText(view->viewport()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

struct RunningWindow {
    bench::ModelClasses classes;
    MainDocumentController controller;
    AppDelegate delegate;
    MainWindowController* window = nullptr;

    explicit RunningWindow(const QStringList& files)
    {
        ImageExtensions::registerDrawnImages();
        delegate.applicationWillFinishLaunching();
        window = delegate.newWindowController();
        window->window()->resize(1200, 1000);
        window->addNewTab();
        window->showWindow();
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        window->openFilesInTabs(urls);
        QCoreApplication::processEvents();
    }
};

void Window_SwitchTabs(benchmark::State& state)
{
    RunningWindow running(thousandPageCopies(2));
    auto* app = bench::TimedApplication::instance();
    for (int tab : {0, 1}) {
        running.window->tabBar()->setCurrentIndex(tab);
        waitForText(running.window->selectedPDFView());
    }
    double busy = 0, longest = 0;
    int tab = 0;
    for (auto _ : state) {
        app->resetTimes();
        running.window->tabBar()->setCurrentIndex(tab);
        waitForText(running.window->selectedPDFView());
        busy += app->busyMs();
        longest = std::max(longest, app->longestEventMs());
        tab = 1 - tab;
    }
    state.counters["main_thread_ms"] = benchmark::Counter(busy, benchmark::Counter::kAvgIterations);
    state.counters["longest_event_ms"] = longest;
}

void Window_OpenIntoNewTab(benchmark::State& state)
{
    RunningWindow running(thousandPageCopies(1));
    const QString path = thousandPageCopies(2).last();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        running.delegate.applicationOpenFiles({path});
        waitForText(running.window->selectedPDFView());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        running.window->removeTabViewItem(running.window->tabViewItemAt(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void Window_TabsIdle(benchmark::State& state)
{
    const QStringList files = thousandPageCopies(int(state.range(0)));
    double rss = 0;
    for (auto _ : state) {
        RunningWindow running(files);
        // Before the tabs have been shown (only the last one has), and after.
        state.counters["rss_unshown_mb"] = bench::residentMegabytes();
        for (int tab = 0; tab < running.window->tabCount(); ++tab) {
            running.window->tabBar()->setCurrentIndex(tab);
            waitForText(running.window->selectedPDFView());
        }
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 4000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        rss = bench::residentMegabytes();
    }
    state.counters["rss_after_idle_mb"] = rss;
}

} // namespace

BENCHMARK(Window_SwitchTabs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Window_OpenIntoNewTab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Window_TabsIdle)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
