#pragma once
// What the benchmark programs share: the 1,000-page fixture, the model's classes for the
// benchmarks that want them, and the application that times the main thread's events.

#include <QApplication>
#include <QSize>
#include <QString>
#include <chrono>

#include <benchmark/benchmark.h>

namespace bench {

inline constexpr int kPages = 1000;

// A file of `pages` pages that carry a screenful of text each, written once per run.
const QString& textPagesPath(int pages);
// The 1,000-page one.
inline const QString& thousandPagesPath() { return textPagesPath(kPages); }

// The model's classes while one lives; the engine's own documents after it.
struct ModelClasses {
    ModelClasses();
    ~ModelClasses();
};

// Renders the first `pages` pages of the fixture through a render queue each round, at
// `size` or one pixel more, alternately, so that no image is reused (as after a zoom); the
// counter "workers" tells how many render workers ran at most.
void renderThroughQueue(benchmark::State& state, int pages, QSize size);

// Whether the top left of the widget (a document view's viewport) shows dark, text, pixels.
bool showsText(QWidget* viewport);

// The process's resident memory, megabytes; -1 when the system does not tell.
double residentMegabytes();

// The application of the benchmark program. It times every event the main thread handles
// (nested ones count with the event that sent them), so that a benchmark can tell how long
// the window could not answer.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
    void resetTimes();
    double longestEventMs() const { return longest_.count() * 1e3; }
    double busyMs() const { return busy_.count() * 1e3; }
    static TimedApplication* instance() { return static_cast<TimedApplication*>(qApp); }

private:
    int depth_ = 0;
    std::chrono::duration<double> longest_{0};
    std::chrono::duration<double> busy_{0};
};

} // namespace bench
