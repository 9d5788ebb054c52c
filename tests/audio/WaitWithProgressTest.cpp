// The wait before recording, on a clock the test moves.
#include <gtest/gtest.h>

#include "audio/WaitWithProgress.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

/// A clock that moves by step milliseconds at every reading.
struct SteppingClock {
    // Added before the value is returned, so the first reading is already one step, not 0.
    int step;
    int64_t now = 0;
    int64_t operator()() { return now += step; }
};

TEST(WaitWithProgress, RunsToOneHundredOverTheDurationInMilliseconds)
{
    CancelAfter progress(-1);
    SteppingClock clock{10};
    // std::ref hands over this very clock. A copy would leave clock.now at 0 and the two checks on
    // it below would say nothing about the wait.
    EXPECT_TRUE(WaitWithProgress(progress, 1000, std::ref(clock)));
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.front(), 1);
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_GE(clock.now, 1000);
    // Leaves room for three readings of 10 ms beyond the duration.
    EXPECT_LE(clock.now, 1030);
    for (size_t i = 1; i < progress.percents.size(); ++i) EXPECT_GE(progress.percents[i], progress.percents[i - 1]);
}

TEST(WaitWithProgress, CountsTenMillisecondStepsWhateverTheClockDoes)
{
    // Readings 5 ms apart: a step every second reading.
    CancelAfter progress(-1);
    SteppingClock clock{5};
    EXPECT_TRUE(WaitWithProgress(progress, 200, std::ref(clock)));
    std::vector<int> expected;
    // Each step is 10 ms of 200, so 5 percent: 5, 10 and so on up to 100. The wait then reports
    // 100 once more at its end, which makes 21 entries.
    for (int step = 1; step <= 20; ++step) expected.push_back(step * 1000 / 200);
    expected.push_back(100);
    EXPECT_EQ(progress.percents, expected);
}

TEST(WaitWithProgress, CancelEndsTheWaitWithFalse)
{
    CancelAfter progress(3);
    SteppingClock clock{10};
    EXPECT_FALSE(WaitWithProgress(progress, 30000, std::ref(clock)));
    EXPECT_LT(clock.now, 100);
}

TEST(WaitWithProgress, CancelBeforeTheFirstStep)
{
    CancelAfter progress(0);
    SteppingClock clock{10};
    EXPECT_FALSE(WaitWithProgress(progress, 1000, std::ref(clock)));
    EXPECT_TRUE(progress.percents.empty());
}

// There is no duration to divide by here, yet the caller still gets one report of 100.
TEST(WaitWithProgress, ZeroDurationReturnsAtOnce)
{
    CancelAfter progress(-1);
    SteppingClock clock{10};
    EXPECT_TRUE(WaitWithProgress(progress, 0, std::ref(clock)));
    EXPECT_EQ(progress.percents, std::vector<int>{100});
}

TEST(WaitWithProgress, TheLongestWaitMovesInWholePercents)
{
    CancelAfter progress(-1);
    SteppingClock clock{10};
    EXPECT_TRUE(WaitWithProgress(progress, 30000, std::ref(clock)));
    // Index 28 is the 29th step: 29 * 1000 / 30000 is 0 in whole numbers. The 30th step, at 300
    // ms, is the first to reach 1.
    EXPECT_EQ(progress.percents[28], 0);
    EXPECT_EQ(progress.percents[29], 1);
    EXPECT_EQ(progress.percents.back(), 100);
}

} // namespace
} // namespace velar::test
