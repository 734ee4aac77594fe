#include "modules/host/node/DryDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#if JUCE_LINUX
#include <sys/resource.h>
#endif

using Tessavon::FxRack::DryDelayLine;

namespace
{
using InterpolatingLine = juce::dsp::DelayLine<double, juce::dsp::DelayLineInterpolationTypes::Linear>;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Noise with signed zeros, infinities and NaNs mixed in, which a read must pass on bit for bit.
double dryLineTestSample (juce::Random& random)
{
    switch (random.nextInt (40))
    {
        case 0:
            return -0.0;
        case 1:
            return 0.0;
        case 2:
            return std::numeric_limits<double>::infinity();
        case 3:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return random.nextDouble() * 2.0 - 1.0;
    }
}
} // namespace

// Pushed and read in blocks of varying lengths and delays (whole, 0, the maximum and one less),
// with blocks that are only pushed, blocks pushed and read sample by sample, blocks pushed and read
// whole (in place or into another block) and a change of the maximum in between, the line reads
// bit for bit what a linear-interpolating line gives at whole delays.
TEST (DryDelayLine, ReadsWhatALinearInterpolatingLineReadsAtWholeDelays)
{
    struct Case
    {
        int maximum, channels;
    };

    enum Mode
    {
        pushOnly,
        bySample,
        wholeInPlace,
        wholeApart
    };

    for (const auto& c : {Case{48000, 2}, Case{100, 1}, Case{2, 2}, Case{0, 1}, Case{7, 3}, Case{600, 2}})
    {
        SCOPED_TRACE ("maximum " + std::to_string (c.maximum) + ", channels " + std::to_string (c.channels));
        DryDelayLine line (c.maximum);
        InterpolatingLine reference (c.maximum);
        line.prepare (c.channels);
        reference.prepare ({48000.0, 512, (juce::uint32) c.channels});
        ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

        juce::Random random (7 + c.maximum);
        std::vector<double> block (1300), read (1300), expected (1300);

        for (int round = 0; round < 400; ++round)
        {
            if (round == 200)
            {
                line.setMaximumDelayInSamples (c.maximum + 5);
                reference.setMaximumDelayInSamples (c.maximum + 5);
            }

            const auto maximum = reference.getMaximumDelayInSamples();
            const auto length = random.nextInt ({1, 1300});
            const auto mode = (Mode) random.nextInt (4);
            const auto delay = round % 7 == 0    ? maximum
                               : round % 5 == 0  ? juce::jmax (0, maximum - 1)
                               : round % 11 == 0 ? 0
                                                 : random.nextInt (maximum + 1);

            for (int ch = 0; ch < c.channels; ++ch)
            {
                for (int i = 0; i < length; ++i)
                {
                    block[(size_t) i] = dryLineTestSample (random);
                    reference.pushSample (ch, block[(size_t) i]);
                    expected[(size_t) i] = reference.popSample (ch, (double) delay, true);
                }

                if (mode == pushOnly)
                {
                    line.push (ch, block.data(), length);
                    continue;
                }

                if (mode == bySample)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        line.pushSample (ch, block[(size_t) i]);
                        read[(size_t) i] = line.readSample (ch, delay);
                    }
                }
                else if (mode == wholeInPlace)
                {
                    read = block;
                    line.pushAndRead (ch, read.data(), read.data(), length, delay);
                }
                else
                {
                    line.pushAndRead (ch, block.data(), read.data(), length, delay);
                }

                for (int i = 0; i < length; ++i)
                    ASSERT_TRUE (sameBits (read[(size_t) i], expected[(size_t) i]))
                        << "round " << round << ", mode " << mode << ", channel " << ch << ", sample " << i
                        << ", delay " << delay << ": " << read[(size_t) i] << " vs " << expected[(size_t) i];
            }
        }
    }
}

// Longer rings made by reserve are swapped in by the next take with every sample held, oldest
// first: a counting input reads back at each delay the line held before, and silence beyond it.
// A reserve no longer than the line changes nothing.
TEST (DryDelayLine, AReservedLongerLineKeepsTheSamplesHeld)
{
    constexpr int shortMaximum = 100, longMaximum = 1000, channels = 2;
    DryDelayLine line (shortMaximum);
    line.prepare (channels);
    auto next = 0.0;

    auto pushCounting = [&] (int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            next += 1.0;

            for (int ch = 0; ch < channels; ++ch)
                line.pushSample (ch, next * (ch + 1));
        }
    };

    pushCounting (357); // the ring has wrapped
    line.reserve (shortMaximum - 10);
    line.takeReserved();
    ASSERT_EQ (line.getMaximumDelayInSamples(), shortMaximum);

    line.reserve (longMaximum);
    ASSERT_EQ (line.getMaximumDelayInSamples(), shortMaximum);
    line.takeReserved();
    ASSERT_EQ (line.getMaximumDelayInSamples(), longMaximum);

    auto expectCounting = [&] (int held)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int delay = 0; delay <= longMaximum; ++delay)
                ASSERT_EQ (line.readSample (ch, delay), delay < held ? (next - delay) * (ch + 1) : 0.0)
                    << "channel " << ch << ", delay " << delay;
    };

    expectCounting (shortMaximum + 1);

    // Pushing goes on after the newest sample held.
    pushCounting (50);
    expectCounting (shortMaximum + 1 + 50);
}

// Whatever was pushed before, a line reads silence at every delay after each prepare (same or
// other channels), reset and change of maximum; a line never pushed to reads silence too.
TEST (DryDelayLine, ReadsSilenceAfterEachPrepareResetAndChangeOfMaximum)
{
    constexpr int maximum = 300;

    struct Step
    {
        const char* name;
        std::function<void (DryDelayLine&)> apply;
    };

    const std::vector<Step> steps{
        {"prepare, same channels", [] (DryDelayLine& line) { line.prepare (2); }},
        {"prepare, more channels", [] (DryDelayLine& line) { line.prepare (3); }},
        {"reset", [] (DryDelayLine& line) { line.reset(); }},
        {"same maximum", [] (DryDelayLine& line) { line.setMaximumDelayInSamples (maximum); }},
        {"longer maximum", [] (DryDelayLine& line) { line.setMaximumDelayInSamples (maximum + 40); }},
        {"reset twice", [] (DryDelayLine& line) { line.reset(), line.reset(); }},
        {"longer line taken, then reset",
         [] (DryDelayLine& line)
         {
             line.reserve (maximum + 100);
             line.takeReserved();
             line.reset();
         }},
    };

    auto expectSilence = [] (const DryDelayLine& line, int channels)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int delay = 0; delay <= line.getMaximumDelayInSamples(); ++delay)
                ASSERT_TRUE (sameBits (line.readSample (ch, delay), 0.0)) << "channel " << ch << ", delay " << delay;
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        DryDelayLine line (maximum);
        line.prepare (2);
        expectSilence (line, 2);

        // Block pushes, then single samples, each followed by the step.
        for (int round = 0; round < 2; ++round)
        {
            std::vector<double> block (maximum + 17, round == 0 ? 0.5 : -0.0);

            for (int ch = 0; ch < 2; ++ch)
                if (round == 0)
                    line.push (ch, block.data(), (int) block.size());
                else
                    line.pushSample (ch, block.front());

            step.apply (line);
            expectSilence (line, 2);
        }
    }
}

#if JUCE_LINUX
namespace DryDelayLineTest
{
long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A latency reserved within the line's length (the rings prepared untouched) brings their memory
// in from the reserving thread: pushing the whole ring afterwards takes (next to) no page fault,
// and reads back what was pushed. Without a latency the memory stays out until pushed to.
TEST (DryDelayLine, AReservedLatencyBringsTheRingsInBeforeThePushes)
{
    constexpr int maximum = 48000, channels = 2;
    const auto ringPages = (long) ((maximum + 1) * sizeof (double) / 4096);

    struct Case
    {
        int reservedLatency;
        bool resident;
    };

    for (const auto& c : {Case{1000, true}, Case{maximum, true}, Case{0, false}})
    {
        SCOPED_TRACE ("latency " + std::to_string (c.reservedLatency));
        DryDelayLine line (maximum);
        line.prepare (channels);
        std::vector<double> block (maximum + 1);

        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (double) i + 1.0;

        std::thread reserving ([&] { line.reserve (c.reservedLatency); });
        reserving.join();
        line.takeReserved();
        ASSERT_EQ (line.getMaximumDelayInSamples(), maximum);

        const auto before = minorFaultsOfThisThread();

        for (int ch = 0; ch < channels; ++ch)
            line.push (ch, block.data(), (int) block.size());

        const auto faults = minorFaultsOfThisThread() - before;

        if (c.resident)
            EXPECT_LE (faults, 2);
        else
            EXPECT_GE (faults, ringPages);

        for (int ch = 0; ch < channels; ++ch)
            for (const auto delay : {0, 1, 999, maximum})
                ASSERT_EQ (line.readSample (ch, delay), (double) (maximum + 1 - delay));
    }
}
} // namespace DryDelayLineTest
#endif
