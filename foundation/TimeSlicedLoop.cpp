/*
 * Steps through a counter that outlives each slice, with a zero timer queuing the next slice on
 * the event loop.
 */
#include "TimeSlicedLoop.h"

#include <QElapsedTimer>
#include <QTimer>

TimeSlicedLoop::TimeSlicedLoop(int count, std::function<void(int)> step, std::function<void()> done, QObject* parent)
    : QObject(parent), count_(count), step_(std::move(step)), done_(std::move(done))
{
}

void TimeSlicedLoop::start()
{
    if (running_)
        return;
    running_ = true;
    runSlice();
}

void TimeSlicedLoop::runSlice()
{
    QElapsedTimer timer;
    timer.start();
    while (next_ < count_) {
        step_(next_++);
        // Testing the time after a step guarantees progress in every slice, even when one step
        // exceeds the limit.
        if (timer.elapsed() >= kSlice.count() && next_ < count_) {
            QTimer::singleShot(0, this, &TimeSlicedLoop::runSlice);
            return;
        }
    }
    running_ = false;
    done_();
}
