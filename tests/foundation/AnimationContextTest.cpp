/*
 * Checks that an animation group applies its changes over the duration set inside it and then
 * calls its completion handler, and that a nested group leaves the outer duration alone. Both
 * tests run the event loop themselves, since completion is awaited there.
 */
#include "foundation/AnimationContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(AnimationContext, GroupRunsForItsDurationThenCompletes)
{
    QWidget view;
    view.setMinimumWidth(0);
    bool completed = false;
    // Stays below the 100 ms bound checked later, so a handler that never ran fails that check
    // too.
    qint64 completedAfter = -1;
    QElapsedTimer clock;
    clock.start();
    AnimationContext::runAnimationGroupCompletionHandler(
        [&](AnimationContext& context) {
            EXPECT_EQ(&context, &AnimationContext::currentContext());
            EXPECT_EQ(context.duration(), 0.25);
            context.setDuration(0.1);
            context.animate(&view, "minimumWidth", 100);
            // Nothing moves before the grouping ends.
            EXPECT_EQ(view.minimumWidth(), 0);
        },
        [&] {
            completed = true;
            completedAfter = clock.elapsed();
        });
    EXPECT_FALSE(completed);
    // Waits for both the handler and the final width, so their order does not matter; five seconds
    // cap a hang.
    while ((!completed || view.minimumWidth() != 100) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(completed);
    EXPECT_GE(completedAfter, 100);
    EXPECT_EQ(view.minimumWidth(), 100);
}

TEST(AnimationContext, NestedGroupingsKeepTheirOwnDurations)
{
    AnimationContext::beginGrouping();
    AnimationContext::currentContext().setDuration(2);
    bool completed = false;
    AnimationContext::runAnimationGroupCompletionHandler([](AnimationContext& inner) { inner.setDuration(0); },
                                                         [&] { completed = true; });
    EXPECT_EQ(AnimationContext::currentContext().duration(), 2);
    AnimationContext::endGrouping();
    // One pass must be enough for the inner group of duration 0, regardless of the outer 2
    // seconds.
    QCoreApplication::processEvents();
    EXPECT_TRUE(completed);
    // Neither changes nor a handler are required.
    AnimationContext::runAnimationGroupCompletionHandler(nullptr, nullptr);
}

} // namespace
