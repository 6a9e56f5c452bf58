/*
 * Checks the clock and the stopwatch, mostly against a hand-driven time. The fixture installs a
 * fake source before each test and puts the earlier one back afterwards, so a test may switch
 * sources freely. Stopwatch tests set the fake time, act, then compare exact differences; clock
 * tests replace the fake with null or a real source and judge the readings.
 */
#include "platform/PAL_Clock.h"
#include "platform/PAL_Stopwatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// Shared by all tests here, so SetUp zeroes it before each one.
std::atomic<double> fakeNow{0.0};

double FakeClock()
{
    return fakeNow.load();
}

// Runs each test on a clock that moves only when the test moves it, and restores the selected source.
class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before the fake goes in, or TearDown would restore the fake.
        previous = Core::GetTimeSource();
        fakeNow = 0.0;
        Core::SetTimeSource(&FakeClock);
    }
    void TearDown() override { Core::SetTimeSource(previous); }

private:
    Core::TimeSource previous = nullptr;
};

using Stopwatch = FakeClockTest;

TEST_F(Stopwatch, FreshAndResetStopwatchesReportZero)
{
    // A non-zero start exposes a stopwatch that reports the clock itself: it would show 500, not
    // 0.
    fakeNow = 500.0;
    PAL::Stopwatch stopwatch;
    EXPECT_EQ(stopwatch.Elapsed(), 0.0);
    EXPECT_FALSE(stopwatch.IsRunning());

    stopwatch.Start();
    fakeNow = 530.0;
    EXPECT_EQ(stopwatch.Elapsed(), 30.0);
    stopwatch.Reset();
    EXPECT_FALSE(stopwatch.IsRunning());
    EXPECT_EQ(stopwatch.Elapsed(), 0.0);
}

TEST_F(Stopwatch, SecondStartKeepsTheFirstStartTime)
{
    fakeNow = 100.0;
    PAL::Stopwatch stopwatch;
    stopwatch.Start();
    fakeNow = 150.0;
    stopwatch.Start();
    // 200.25 - 100 = 100.25; a restart at 150 would give 50.25. Quarters are exact in binary, so
    // EXPECT_EQ is enough.
    fakeNow = 200.25;
    EXPECT_EQ(stopwatch.Elapsed(), 100.25);
}

TEST_F(Stopwatch, StartAfterResetCountsFromTheSecondStart)
{
    fakeNow = 100.0;
    PAL::Stopwatch stopwatch;
    stopwatch.Start();
    fakeNow = 300.0;
    stopwatch.Reset();
    stopwatch.Start();
    // 310.5 - 300 = 10.5; counting from the first start would give 210.5.
    fakeNow = 310.5;
    EXPECT_EQ(stopwatch.Elapsed(), 10.5);
}

using ClockSource = FakeClockTest;

TEST_F(ClockSource, GetTimeReadsTheInjectedSource)
{
    fakeNow = 1234.5;
    EXPECT_EQ(Core::GetTime(), 1234.5);
    Core::SetTimeSource(nullptr);
    // Unselected, the clock still works: it reads the monotonic source directly.
    const double first = Core::GetTime();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(Core::GetTime(), first);
}

TEST_F(ClockSource, SelectionPicksTheHighResolutionSource)
{
    EXPECT_TRUE(Core::SelectTimeSource());
    EXPECT_EQ(Core::GetTimeSource(), &Core::HighResolutionTime);
}

TEST_F(ClockSource, WholeMillisecondSourceHasNoFractionsAndHighResolutionHas)
{
    constexpr int Readings = 1000;
    Core::SetTimeSource(&Core::WholeMillisecondTime);
    bool allWhole = true;
    for (int i = 0; i < Readings; ++i) {
        const double now = Core::GetTime();
        allWhole = allWhole && now == std::floor(now);
    }
    EXPECT_TRUE(allWhole);

    Core::SetTimeSource(&Core::HighResolutionTime);
    bool anyFraction = false;
    // Hides the fixture's member of the same name, which TearDown still uses.
    double previous = Core::GetTime();
    bool monotonic = true;
    for (int i = 0; i < Readings; ++i) {
        const double now = Core::GetTime();
        // One fractional reading in the thousand suffices, since a single reading may land on a
        // whole number.
        anyFraction = anyFraction || now != std::floor(now);
        monotonic = monotonic && now >= previous;
        previous = now;
    }
    EXPECT_TRUE(anyFraction);
    EXPECT_TRUE(monotonic);
}

}  // namespace
