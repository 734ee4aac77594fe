/*
 * Drives CallCounter and FpsLimiter from a hand-advanced test clock, so every measured rate and
 * every gate decision follows from exact timestamps. Each test resets testNow to 5000 before
 * building its counter, and callAtRate then moves the clock by a fixed interval before each call.
 * CallCounter reports each closed window both to onRateMeasured and to the virtual rateMeasured
 * hook. FpsLimiter's ratio is the target divided by the measured rate. Every call passes until the
 * first measurement exists, and after that calls are held back only while the ratio is below one.
 */
#include "widgets/audio/CallCounter.h"
#include "widgets/FpsLimiter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Shared by every counter and limiter built here; its value carries over between tests, which is
// why each test sets it to 5000 first.
double testNow = 0.0;
double readTestClock()
{
    return testNow;
}

/** Calls `call` every `intervalMs` for `count` calls, starting one interval after now. */
template <typename Call>
void callAtRate (double intervalMs, int count, Call&& call)
{
    for (int i = 0; i < count; ++i)
    {
        // The clock moves before the call, so from 5000 with a 10 ms interval the first call lands
        // at 5010.
        testNow += intervalMs;
        call();
    }
}

// Hands the test clock to the base and records what the virtual hook receives, so a test can
// compare it with what onRateMeasured got.
class RecordingCounter : public QZ::CallCounter
{
public:
    RecordingCounter()
        : QZ::CallCounter (&readTestClock)
    {
    }

    std::vector<double> virtualRates;

protected:
    void rateMeasured (double rate) override { virtualRates.push_back (rate); }
};
} // namespace

TEST (CallCounterTest, WindowsCloseAfterOneSecondAndLaterWindowsMeasureExactly)
{
    testNow = 5000.0;
    RecordingCounter counter;
    std::vector<double> reported;
    counter.onRateMeasured = [&] (double rate) { reported.push_back (rate); };

    callAtRate (10.0, 1, [&] { counter.countCall(); });
    EXPECT_EQ (counter.getCallCount(), 1u); // the opening call is counted

    // These calls run the clock from 5020 to 8010, and the test expects exactly two closed windows
    // in that span.
    callAtRate (10.0, 300, [&] { counter.countCall(); });

    ASSERT_EQ (reported.size(), 2u);
    EXPECT_EQ (counter.virtualRates, reported);
    EXPECT_GT (reported[0], 100.0); // the opening call makes the first reading high
    EXPECT_NEAR (reported[1], 100.0, 1e-9);
}

TEST (CallCounterTest, TheVirtualHookRunsWithoutAFunction)
{
    testNow = 5000.0;
    RecordingCounter counter;
    // 30 calls at 100 ms span 5100 to 8000; the hook must fire twice even though onRateMeasured is
    // never set.
    callAtRate (100.0, 30, [&] { counter.countCall(); });
    EXPECT_EQ (counter.virtualRates.size(), 2u);
}

TEST (FpsLimiterTest, WithoutATargetEveryCallPassesUncounted)
{
    testNow = 5000.0;
    QZ::FpsLimiter limiter (&readTestClock);
    int passed = 0;
    callAtRate (1.0, 3000, [&] { passed += limiter.shouldProcessCall() ? 1 : 0; });

    EXPECT_EQ (passed, 3000);
    // Without a target nothing is counted, so no window closes and the ratio keeps its initial 0.
    EXPECT_EQ (limiter.getCallCount(), 0u);
    EXPECT_EQ (limiter.getRatio(), 0.0);
}

TEST (FpsLimiterTest, EveryCallPassesUntilTheFirstMeasurement)
{
    testNow = 5000.0;
    QZ::FpsLimiter limiter (&readTestClock);
    limiter.targetFps = 32;
    int passed = 0;
    // The last of these 129 calls at 128 Hz comes exactly 128 intervals, 1000 ms, after the first,
    // and still no measurement exists.
    callAtRate (1000.0 / 128.0, 129, [&] { passed += limiter.shouldProcessCall() ? 1 : 0; });

    EXPECT_EQ (passed, 129);
    EXPECT_EQ (limiter.getRatio(), 0.0);
}

TEST (FpsLimiterTest, AQuarterRatioPassesEveryFourthCall)
{
    testNow = 5000.0;
    QZ::FpsLimiter limiter (&readTestClock);
    limiter.targetFps = 32;
    const auto interval = 1000.0 / 128.0;

    // Two windows: the second measures the source exactly.
    callAtRate (interval, 300, [&] { limiter.shouldProcessCall(); });
    // Target over measured rate: 32 / 128 = 0.25.
    ASSERT_EQ (limiter.getRatio(), 0.25);

    std::vector<int> passes;

    for (int i = 0; i < 40; ++i)
    {
        testNow += interval;

        if (limiter.shouldProcessCall())
            passes.push_back (i);
    }

    ASSERT_EQ (passes.size(), 10u);

    for (size_t k = 1; k < passes.size(); ++k)
        EXPECT_EQ (passes[k] - passes[k - 1], 4);
}

TEST (FpsLimiterTest, SourcesNotFasterThanTheTargetPassEveryCall)
{
    // A 32 Hz source gives ratio 32 / 32 = 1 and a 16 Hz source 32 / 16 = 2; neither holds back a
    // call.
    for (const auto& [rate, ratio] : {std::pair{32.0, 1.0}, std::pair{16.0, 2.0}})
    {
        testNow = 5000.0;
        QZ::FpsLimiter limiter (&readTestClock);
        limiter.targetFps = 32;
        callAtRate (1000.0 / rate, 70, [&] { limiter.shouldProcessCall(); });
        EXPECT_EQ (limiter.getRatio(), ratio) << rate;

        int passed = 0;
        callAtRate (1000.0 / rate, 200, [&] { passed += limiter.shouldProcessCall() ? 1 : 0; });
        EXPECT_EQ (passed, 200) << rate;
    }
}

TEST (FpsLimiterTest, ALongGapMeasuresALowRateAndOpensTheGate)
{
    testNow = 5000.0;
    QZ::FpsLimiter limiter (&readTestClock);
    limiter.targetFps = 32;
    std::vector<double> rates;
    limiter.onRateMeasured = [&] (double rate) { rates.push_back (rate); };
    callAtRate (1000.0 / 128.0, 300, [&] { limiter.shouldProcessCall(); });
    ASSERT_EQ (rates.size(), 2u);

    // After a 5 s pause the next call closes a window holding few calls, so its rate is below the
    // target and the ratio rises above one.
    testNow += 5000.0;
    EXPECT_TRUE (limiter.shouldProcessCall());
    ASSERT_EQ (rates.size(), 3u);
    EXPECT_LT (rates.back(), 32.0);
    EXPECT_EQ (limiter.getRatio(), 32.0 / rates.back());

    int passed = 0;
    // 100 calls at 128 Hz take about 781 ms, short of another window, so the opened gate passes
    // them all.
    callAtRate (1000.0 / 128.0, 100, [&] { passed += limiter.shouldProcessCall() ? 1 : 0; });
    EXPECT_EQ (passed, 100);
}
