#include "modules/host/node/BypassMixer.h"
#include "modules/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using Tessavon::FxRack::BypassMixer;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int fadeSamples = 2400; // 50 ms at 48 kHz

// A mixer around a wet path that scales by `wetGain` and counts its calls. The input is a ramp
// x[n] = n + 1 on every channel, so a delay shows as a constant offset.
struct MixerFixture
{
    explicit MixerFixture (int channels = 2, double gain = 0.5)
        : wetGain (gain)
        , mixer (
              [this] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
              {
                  ++wetCalls;
                  buffer.applyGain (wetGain);
              })
    {
        mixer.prepare ({sampleRate, (juce::uint32) blockSize, (juce::uint32) channels});
    }

    // Runs one block of `channels` channels and returns it; records the process states.
    juce::AudioBuffer<double> run (int channels = 2, int numSamples = blockSize)
    {
        juce::AudioBuffer<double> buffer (channels, numSamples);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (double) (position + i + 1));

        position += numSamples;
        mixer.process (buffer, midi, nullptr, [this] (const BypassMixer::ProcessState& s) { lastState = s; });
        return buffer;
    }

    // Runs blocks until `samples` samples have passed; returns channel 0 of all of them.
    std::vector<double> runFor (int samples)
    {
        std::vector<double> out;

        while ((int) out.size() < samples)
        {
            const auto block = run();
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        }

        return out;
    }

    double wetGain;
    int wetCalls = 0;
    int position = 0;
    juce::MidiBuffer midi;
    BypassMixer::ProcessState lastState;
    BypassMixer mixer;
};
} // namespace

TEST (BypassMixer, SwitchingOffCrossfadesToDryOver50msThenStopsTheWetPath)
{
    MixerFixture f;
    f.run();
    EXPECT_FALSE (f.lastState.mixing);

    f.mixer.setBypassed (true);
    const auto startPosition = f.position;
    const auto out = f.runFor (fadeSamples + 4 * blockSize);

    for (int i = 0; i < (int) out.size(); ++i)
    {
        const auto x = (double) (startPosition + i + 1);
        const auto w = juce::jlimit (0.0, 1.0, (double) (i + 1) / fadeSamples);
        ASSERT_NEAR (out[(size_t) i], x * (0.5 * (1.0 - w) + w), 1e-6 * x) << i;
    }

    EXPECT_TRUE (f.mixer.isFullyBypassed());
    const auto callsAfterFade = f.wetCalls;
    f.run();
    EXPECT_EQ (f.wetCalls, callsAfterFade);
    EXPECT_TRUE (f.lastState.fullyBypassed);
}

TEST (BypassMixer, SwitchingOnWarmsUpForTheHoldThenCrossfades)
{
    struct Case
    {
        int tailSamples;
        int expectedDrySamples;
    };

    // A 2 s tail keeps the output dry for 2 s; without a tail the 21 ms warm-up holds it.
    for (const auto& c : {Case{96000, 96000}, Case{0, 1008}})
    {
        SCOPED_TRACE (c.tailSamples);
        MixerFixture f;
        f.mixer.setBypassed (true);
        f.mixer.setTailSamples (c.tailSamples);
        f.mixer.reset();
        f.run();
        const auto callsWhileOff = f.wetCalls;

        f.mixer.setBypassed (false);
        const auto startPosition = f.position;
        const auto out = f.runFor (c.expectedDrySamples + fadeSamples + 2 * blockSize);
        EXPECT_GT (f.wetCalls, callsWhileOff);

        // The counter moves per block, so the crossfade starts at the first block boundary at or
        // after the hold; the volume ramp takes its first step on the first sample.
        const auto fadeStart = ((c.expectedDrySamples + blockSize - 1) / blockSize) * blockSize;

        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto x = (double) (startPosition + i + 1);
            const auto w = juce::jlimit (0.0, 1.0, (double) (i - fadeStart + 1) / fadeSamples);
            ASSERT_NEAR (out[(size_t) i], x * (1.0 - w + 0.5 * w), 1e-6 * x) << i;
        }

        EXPECT_FALSE (f.lastState.mixing);
    }
}

TEST (BypassMixer, DryPathIsDelayedByTheLatencyAndMatchesAWetPathOfThatLatency)
{
    constexpr int latency = 100;
    juce::dsp::DelayLine<double, juce::dsp::DelayLineInterpolationTypes::None> wetDelay (latency + 1);
    wetDelay.prepare ({sampleRate, (juce::uint32) blockSize, 1});
    wetDelay.setDelay ((double) latency);

    BypassMixer mixer (
        [&] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                wetDelay.pushSample (0, buffer.getSample (0, i));
                buffer.setSample (0, i, wetDelay.popSample (0));
            }
        });
    mixer.setLatencySamples (latency);
    mixer.prepare ({sampleRate, (juce::uint32) blockSize, 1});

    juce::MidiBuffer midi;
    int position = 0;

    // On, then off, then on again: the output is always the input delayed by the latency.
    for (int block = 0; block < 200; ++block)
    {
        mixer.setBypassed (block >= 20 && block < 120);
        juce::AudioBuffer<double> buffer (1, blockSize);

        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, std::sin (0.01 * (position + i)));

        mixer.process (buffer, midi, nullptr, nullptr);

        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto expected = position >= latency ? std::sin (0.01 * (position - latency)) : 0.0;
            ASSERT_NEAR (buffer.getSample (0, i), expected, 1e-12) << position;
        }
    }
}

TEST (BypassMixer, LatencyChangeWhileBypassedCrossfadesTheDryDelayOver50ms)
{
    MixerFixture f;
    f.mixer.setBypassed (true);
    f.mixer.setLatencySamples (100);
    f.mixer.reset();
    f.runFor (4 * blockSize);

    f.mixer.setLatencySamples (200);
    const auto startPosition = f.position;
    const auto out = f.runFor (fadeSamples + 2 * blockSize);

    // Offset from the undelayed ramp moves from -100 to -200 over the fade.
    for (int i = 0; i < (int) out.size(); ++i)
    {
        const auto w = juce::jlimit (0.0, 1.0, (double) i / fadeSamples);
        const auto expected = (double) (startPosition + i + 1) - 100.0 - 100.0 * w;
        ASSERT_NEAR (out[(size_t) i], expected, 1e-9) << i;
    }

    EXPECT_EQ (f.wetCalls, 0);
}

TEST (BypassMixer, LatencyChangeWithoutALiveDryPathAppliesAtOnce)
{
    MixerFixture f (2, 1.0);
    f.run(); // latency 0: no delay line work
    f.mixer.setLatencySamples (50);
    f.mixer.setBypassed (true);
    f.runFor (fadeSamples + 2 * blockSize);
    const auto startPosition = f.position;
    const auto out = f.run();

    for (int i = 0; i < blockSize; ++i)
        EXPECT_DOUBLE_EQ (out.getSample (0, i), (double) (startPosition + i + 1 - 50));
}

TEST (BypassMixer, FlippingBackBeforeTheRampEndsKeepsMixingUntilTheRampsAreIdle)
{
    MixerFixture f;
    f.run();
    f.mixer.setBypassed (true);
    f.run();
    f.mixer.setBypassed (false);
    f.run();
    EXPECT_TRUE (f.lastState.mixing);

    int mixingBlocks = 0;

    while (f.lastState.mixing && mixingBlocks < 1000)
    {
        f.run();
        ++mixingBlocks;
    }

    EXPECT_GT (mixingBlocks, 1);
    EXPECT_LT (mixingBlocks, (fadeSamples + 1008) / blockSize + 3);
    const auto out = f.run();
    EXPECT_DOUBLE_EQ (out.getSample (1, 3), 0.5 * (f.position - blockSize + 4));
}

TEST (BypassMixer, ResetSettlesAtTheRequest)
{
    MixerFixture f;
    f.run();
    f.mixer.setBypassed (true);
    f.mixer.reset();
    EXPECT_TRUE (f.mixer.isFullyBypassed());

    const auto out = f.run();
    EXPECT_EQ (f.wetCalls, 1);
    EXPECT_FALSE (f.lastState.mixing);
    EXPECT_TRUE (f.lastState.fullyBypassed);
    EXPECT_DOUBLE_EQ (out.getSample (0, 0), (double) (f.position - blockSize + 1));
}

TEST (BypassMixer, ChannelsBeyondThePreparedCountCarryWetOrTheUndelayedInput)
{
    MixerFixture f (1);
    f.mixer.setLatencySamples (10);
    f.mixer.reset();

    auto out = f.run (3);
    EXPECT_DOUBLE_EQ (out.getSample (2, 20), 0.5 * (f.position - blockSize + 21));

    f.mixer.setBypassed (true);
    f.runFor (fadeSamples + 2 * blockSize);
    out = f.run (3);
    const auto first = (double) (f.position - blockSize + 1);
    EXPECT_DOUBLE_EQ (out.getSample (0, 20), first + 20 - 10);
    EXPECT_DOUBLE_EQ (out.getSample (2, 20), first + 20);
}

TEST (BypassMixer, LongerBlocksThanPreparedAreMixedWhole)
{
    MixerFixture f;
    f.mixer.setBypassed (true);
    const auto out = f.run (2, 4 * blockSize);
    ASSERT_EQ (out.getNumSamples(), 4 * blockSize);
    EXPECT_NEAR (out.getSample (1, 4 * blockSize - 1), 4.0 * blockSize * (0.5 + 0.5 * (4.0 * blockSize) / fadeSamples),
                 1e-6 * 4 * blockSize);
}

TEST (BypassMixer, DelayLineMaximumGrowsOnlyWhenAsked)
{
    MixerFixture f;
    // A quarter of a second at prepare.
    EXPECT_EQ (f.mixer.getMaximumDelaySamples(), 12000);
    f.mixer.ensureMaximumDelay (1000);
    EXPECT_EQ (f.mixer.getMaximumDelaySamples(), 12000);
    f.mixer.ensureMaximumDelay (96000);
    EXPECT_EQ (f.mixer.getMaximumDelaySamples(), 96000);
}

// A latency beyond the line: the longer line reserved off the processing thread is taken by the
// next block without allocating, and the input held before reads on at the new delay.
TEST (BypassMixer, AReservedDelayLineIsTakenWithTheInputHeldAndWithoutAllocating)
{
    MixerFixture f;
    f.mixer.setLatencySamples (10000);
    f.mixer.setBypassed (true);
    f.runFor (20000);

    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;

    auto runBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, (double) (f.position + i + 1));

        f.position += blockSize;
        f.mixer.process (buffer, midi, nullptr, nullptr);
    };

    constexpr auto latency = 20000;
    f.mixer.reserve (latency);
    f.mixer.setLatencySamples (latency);
    EXPECT_EQ (f.mixer.getMaximumDelaySamples(), 12000);
    const auto changedAt = f.position;

    {
        const KestraTest::AllocationCounter counter;
        runBlock();
        EXPECT_EQ (counter.getCount(), 0);
    }

    EXPECT_EQ (f.mixer.getMaximumDelaySamples(), latency);

    // The shorter line held 12001 samples: from 8000 samples after the change, until the input
    // heard after it is `latency` old, the output is that held input.
    while (f.position < changedAt + 19000)
    {
        runBlock();

        if (f.position - blockSize < changedAt + 8000)
            continue;

        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (0, i), (double) (f.position - blockSize + i + 1 - latency)) << f.position;
    }
}
