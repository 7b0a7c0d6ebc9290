#pragma once
// A long piece of main-thread work cut into slices so that the window keeps answering:
// step(0) .. step(count - 1), as many as fit in one slice per turn of the event loop, then
// done(). Work that fits in the first slice finishes inside start(), so short jobs behave
// as plain calls. Deleting the loop stops it; done() then does not come.

#include <QObject>
#include <chrono>
#include <functional>

class TimeSlicedLoop : public QObject {
    Q_OBJECT
public:
    // How long one slice may keep the event loop waiting.
    static constexpr std::chrono::milliseconds kSlice{25};

    TimeSlicedLoop(int count, std::function<void(int)> step, std::function<void()> done, QObject* parent = nullptr);
    void start();
    bool isRunning() const { return running_; }

private:
    void runSlice();

    int count_;
    int next_ = 0;
    bool running_ = false;
    std::function<void(int)> step_;
    std::function<void()> done_;
};
