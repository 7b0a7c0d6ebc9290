#pragma once
// Groups of property animations that run together for one duration, and the run of such a
// group with a completion handler.

#include <QByteArray>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariant>

#include <functional>
#include <vector>

class AnimationContext {
public:
    // The context of the innermost grouping; outside any grouping one whose animations
    // start at once.
    static AnimationContext& currentContext();
    static void beginGrouping();
    // Ends the innermost grouping and starts the animations added to it.
    static void endGrouping();
    // Runs `changes` with the current context inside a grouping of its own, reads the
    // context's duration, ends the grouping and, when `completion` is given, calls it on the
    // event loop once that duration has passed.
    static void runAnimationGroupCompletionHandler(const std::function<void(AnimationContext&)>& changes,
                                                   std::function<void()> completion);

    // Seconds; 0.25 for a new grouping.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // Animates the target's property from its present value to `value` over the duration,
    // starting when the grouping ends.
    void animate(QObject* target, const QByteArray& property, const QVariant& value);

private:
    void start();

    double duration_ = 0.25;
    std::vector<QPointer<QPropertyAnimation>> pending_;
};
