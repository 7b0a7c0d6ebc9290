/*
 * Runs loops of recorded steps to check that long work is cut into time slices: start() does the
 * first slice itself, and later turns of the Qt event loop do the rest in order, followed by one
 * completion callback.
 */
#include "foundation/TimeSlicedLoop.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A step that takes `ms` and records its index.
auto slowStep(std::vector<int>& done, int ms)
{
    // Holds a reference, so the vector must outlive the loop.
    return [&done, ms](int i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        done.push_back(i);
    };
}

} // namespace

TEST(TimeSlicedLoop, ShortWorkFinishesInsideStart)
{
    std::vector<int> done;
    int finished = 0;
    TimeSlicedLoop loop(5, slowStep(done, 0), [&] { ++finished; });
    loop.start();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(loop.isRunning());
    // With no steps, completion is still reported, within start().
    TimeSlicedLoop none(0, slowStep(done, 0), [&] { ++finished; });
    none.start();
    EXPECT_EQ(finished, 2);
}

TEST(TimeSlicedLoop, LongWorkGoesOnInLaterTurnsInOrderAndOnce)
{
    std::vector<int> done;
    int finished = 0;
    const int slice = int(TimeSlicedLoop::kSlice.count());
    // Each step takes over half a slice, so eight cannot fit into one turn.
    TimeSlicedLoop loop(8, slowStep(done, slice / 2 + 1), [&] { ++finished; });
    loop.start();
    EXPECT_TRUE(loop.isRunning());
    EXPECT_LT(done.size(), 8u) << "the first turn ends after one slice";
    EXPECT_GE(done.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished > 0; }));
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Gives a wrongly repeated completion call the chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
}

TEST(TimeSlicedLoop, DeletingTheLoopStopsIt)
{
    std::vector<int> done;
    int finished = 0;
    auto* loop = new TimeSlicedLoop(20, slowStep(done, int(TimeSlicedLoop::kSlice.count())), [&] { ++finished; });
    loop->start();
    // Steps run by start() count; none may follow the deletion.
    const size_t before = done.size();
    delete loop;
    QTest::qWait(50);
    EXPECT_EQ(done.size(), before);
    EXPECT_EQ(finished, 0);
}
