/*
 * Tests the node that hosts a module in the rack, driving a TestModuleNode through the processor's
 * audio, bypass, latency and metering paths. Switching on and off goes through the bypass mixer.
 * The tests check that switches are click free, that a gain change made while switching off is not
 * heard, and that the dry path lags by exactly the reported latency. A latency raised on the
 * rendering thread allocates nothing there and takes no lock: the dry delay is held to the current
 * line until a longer line, reserved on another thread, is taken by a later block. Other tests
 * cover widening blocks to the module's channels, blocks longer than prepared, mono nodes, the
 * send and meters while bypassed, the transport record, allocation-free steady processing and the
 * gain-reduction meter.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#if JUCE_LINUX
#include <sys/resource.h>
#endif

namespace CppFxModuleProcessorTests
{
using KestraTest::FakeMeter;
using KestraTest::FakeRow;
using KestraTest::makeSineBlock;
using KestraTest::RecordingListener;
using KestraTest::TestModuleNode;
using Tessavon::CppFx::TransportInfo;
using Tessavon::FxRack::CppFxModuleProcessor;
namespace ModuleTypes = Tessavon::ModuleTypes;

namespace
{
// Every test prepares at this rate, so the sample counts below are worked at 48 kHz.
constexpr double sampleRate = 48000.0;
constexpr int fadeSamples = 2400; // 50 ms at 48 kHz

// Converts decibels to a linear gain, e.g. -6 dB gives about 0.501 and +12 dB about 3.98.
double decibelsToGain (double dB)
{
    return std::pow (10.0, dB / 20.0);
}

// Runs the node over `input` in blocks, calling `beforeBlock (blockIndex)` first; returns channel 0.
template <typename BeforeBlock>
std::vector<double> runInBlocks (juce::AudioProcessor& node, const std::vector<double>& input, int blockSize,
                                 BeforeBlock&& beforeBlock, int numChannels = 2)
{
    // Only channel 0 of each processed block is collected.
    std::vector<double> output;
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> buffer (numChannels, blockSize);

    // Only whole blocks are run, and a trailing partial block of input is dropped. For example,
    // 12000 samples in 64-sample blocks give 187 blocks, that is 11968 output samples.
    for (int start = 0, block = 0; start + blockSize <= (int) input.size(); start += blockSize, ++block)
    {
        // Called before the block is filled and processed, so a switch or parameter change made
        // here already applies to that block.
        beforeBlock (block);

        // The same mono input goes into every channel, so all channels carry identical signals.
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, blockSize);

        node.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return output;
}

// A switched-off sample delay node's latency parameter at 100 samples, prepared in 64-sample blocks.
juce::AudioParameterFloat* prepareSwitchedOffDelay (TestModuleNode& node, float maximumDelay)
{
    // The latency parameter is set to 100 in unit 2, which the node reports as 100 samples. The
    // node is switched off before prepare, so every block that follows runs with it switched off.
    auto* delay = node.addLatencyParameter ("delaySamples", "Delay Samples", maximumDelay, 2);
    delay->setValueNotifyingHost (delay->convertTo0to1 (100.0f));
    node.setEnabled (false);
    node.prepareToPlay (sampleRate, 64);
    return delay;
}

std::vector<double> sine (int numSamples, double frequency, double amplitude)
{
    // Sample i is amplitude × sin(2π · frequency · i / 48000).
    std::vector<double> samples ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

    return samples;
}

// Returns the largest absolute difference between neighbouring samples in [from, to). `from` is
// raised to at least 1 so that x[i - 1] exists, and `to` is cut to the vector's size.
double largestStep (const std::vector<double>& x, int from, int to)
{
    double largest = 0.0;

    for (int i = juce::jmax (1, from); i < juce::jmin (to, (int) x.size()); ++i)
        largest = juce::jmax (largest, std::abs (x[(size_t) i] - x[(size_t) i - 1]));

    return largest;
}

// A play head that returns whatever position is stored in it, which is an empty optional until a
// test assigns one.
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};
} // namespace

//==============================================================================
TEST (ModuleNode, RunsItsModuleOnDoubleAndFloatBlocks)
{
    // Parameter 0 is the gain in decibels. Doubles must match within 1e-12 and floats within 1e-6.
    TestModuleNode node (ModuleTypes::gainTypeId);
    node.setModuleParameter (0, -6.0f);
    node.prepareToPlay (sampleRate, 512);

    const auto input = makeSineBlock (2, 512, 0, 1000.0, sampleRate, 0.5);
    auto doubles = input;
    juce::AudioBuffer<float> floats;
    floats.makeCopyOf (input);
    juce::MidiBuffer midi;

    juce::AudioProcessor& processor = node;
    processor.processBlock (doubles, midi);
    processor.processBlock (floats, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            const auto expected = input.getSample (ch, i) * decibelsToGain (-6.0);
            ASSERT_NEAR (doubles.getSample (ch, i), expected, 1e-12);
            ASSERT_NEAR (floats.getSample (ch, i), expected, 1e-6);
        }

    EXPECT_EQ (node.getName(), "Gain");
    EXPECT_TRUE (node.supportsDoublePrecisionProcessing());
}

TEST (ModuleNode, SwitchingOnAndOffIsClickFree)
{
    struct Case
    {
        const char* typeId;
        int parameter;
        float value;
    };

    for (const auto& c : {Case{ModuleTypes::gainTypeId, 0, -12.0f}, Case{ModuleTypes::vottTypeId, -1, 0.0f},
                          Case{ModuleTypes::compressorTypeId, 7, -24.0f}})
    {
        SCOPED_TRACE (c.typeId);
        TestModuleNode node (c.typeId);

        if (c.parameter >= 0)
            node.setModuleParameter (c.parameter, c.value);

        node.prepareToPlay (sampleRate, 256);

        // On for 0.5 s, off for 0.5 s, on again for 1 s.
        const auto input = sine (96000, 441.0, 0.5);
        // Block 94 starts at sample 24064, about 0.5 s, and block 188 starts at 48128. The node is
        // off from the first of these up to the second, and on outside them.
        const auto output =
            runInBlocks (node, input, 256, [&] (int block) { node.setEnabled (block < 94 || block >= 188); });

        // Steps in the settled stretches (wet, dry, wet) bound what a switch may do.
        const auto settled = juce::jmax (largestStep (output, 12000, 24064), largestStep (output, 36000, 48128),
                                         largestStep (output, 84000, 96000));
        // Each stretch that holds a switch, with its fade, may not step more than 5% beyond the
        // largest step of the settled stretches. So a switch adds no jump beyond what the sine
        // itself makes.
        EXPECT_LT (largestStep (output, 24064, 36000), 1.05 * settled);
        EXPECT_LT (largestStep (output, 48128, 84000), 1.05 * settled);
        EXPECT_GT (settled, 0.0);
    }
}

// A stage switched off, by its own switch or its row's, in the same change that moves its gain
// fades out as it played: the change waits until the stage is silent. Switched on again, the stage
// comes in at the new gain.
TEST (ModuleNode, AGainChangedAsTheStageSwitchesOffWaitsUntilItIsSilent)
{
    // Runs the same scenario twice: once with the row's switch turned off and once with the node's
    // own switch.
    for (const auto byRow : {false, true})
    {
        SCOPED_TRACE (byRow ? "the row switched off" : "the node switched off");
        FakeRow row;
        TestModuleNode node (ModuleTypes::gainTypeId, {}, &row);
        node.prepareToPlay (sampleRate, 256);
        auto* gain = dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById ("gain/gain"));
        ASSERT_NE (gain, nullptr);

        const auto switchStage = [&] (bool on)
        {
            if (byRow)
                row.disabled = !on;
            else
                node.setEnabled (on);
        };

        const auto output = runInBlocks (node, sine (48000, 441.0, 0.25), 256,
                                         [&] (int block)
                                         {
                                             if (block == 20)
                                             {
                                                 // The +12 dB gain and the switch-off land in the
                                                 // same block, before it is processed.
                                                 gain->setValueNotifyingHost (gain->convertTo0to1 (12.0f));
                                                 switchStage (false);
                                             }
                                             else if (block == 120)
                                             {
                                                 switchStage (true);
                                             }
                                         });

        // Returns the magnitude of the sample with the largest absolute value in [from, to).
        const auto peakOf = [&output] (int from, int to)
        {
            return std::abs (*std::max_element (output.begin() + from, output.begin() + to,
                                                [] (double a, double b) { return std::abs (a) < std::abs (b); }));
        };
        // From the change to the switch-on, nothing exceeds the input's 0.25, so the +12 dB gain
        // is never heard while the stage fades out.
        EXPECT_LE (peakOf (20 * 256, 120 * 256), 0.25 + 1.0e-9);
        // Well after the switch-on at block 120, the peak is 0.25 × 3.98, about 0.995, so the new
        // gain is in use.
        EXPECT_NEAR (peakOf (170 * 256, (int) output.size()), 0.25 * decibelsToGain (12.0), 1.0e-3);
    }
}

TEST (ModuleNode, DrySignalArrivesAtTheReportedLatency)
{
    // Sample Delay with its latency parameter: wet and dry both lag by exactly the latency, so the
    // output is the delayed input whatever the switch does.
    {
        // Parameter 0 delays the module's wet signal by 100 samples, the same as the reported
        // latency. So wet and dry are the same delayed signal, and the crossfades between them
        // cannot be seen.
        TestModuleNode node (ModuleTypes::sampleDelayTypeId);
        auto* delay = node.addLatencyParameter ("delaySamples", "Delay Samples", 1000.0f, 2);
        delay->setValueNotifyingHost (delay->convertTo0to1 (100.0f));
        node.setModuleParameter (0, 100.0f);
        node.prepareToPlay (sampleRate, 128);
        ASSERT_EQ (node.getLatencySamples(), 100);

        const auto input = sine (48000, 441.0, 0.5);
        const auto output =
            runInBlocks (node, input, 128, [&] (int block) { node.setEnabled (block < 100 || block >= 200); });

        // Checked from sample 12800, the switch-off at block 100, through the switch back on at
        // block 200.
        for (int i = 12800; i < (int) output.size(); ++i)
            ASSERT_NEAR (output[(size_t) i], input[(size_t) i - 100], 1e-12) << i;
    }

    // Vott reports its own latency; once bypassed the output is the input delayed by it.
    {
        TestModuleNode node (ModuleTypes::vottTypeId);
        node.prepareToPlay (sampleRate, 128);
        const auto latency = node.getLatencySamples();
        ASSERT_GT (latency, 0);

        const auto input = sine (24000, 441.0, 0.5);
        const auto output = runInBlocks (node, input, 128, [&] (int block) { node.setEnabled (block < 20); });

        // Checking starts one block after the switch-off's fade has ended, when only the delayed
        // dry signal is heard.
        for (int i = 20 * 128 + fadeSamples + 128; i < (int) output.size(); ++i)
            ASSERT_NEAR (output[(size_t) i], input[(size_t) i - latency], 1e-12) << i;
    }
}

TEST (ModuleNode, LatencyChangeWhileBypassedFadesTheDryPathOver50ms)
{
    TestModuleNode node (ModuleTypes::sampleDelayTypeId);
    auto* delay = prepareSwitchedOffDelay (node, 1000.0f);

    std::vector<double> ramp (12000);

    for (int i = 0; i < (int) ramp.size(); ++i)
        ramp[(size_t) i] = i + 1.0;

    // Block 60 is 3840 samples in, past the 2400-sample fade of the switch-off.
    constexpr int changeBlock = 60; // after the switch-off has settled
    const auto output = runInBlocks (node, ramp, 64,
                                     [&] (int block)
                                     {
                                         if (block == changeBlock)
                                         {
                                             delay->setValueNotifyingHost (delay->convertTo0to1 (200.0f));
                                             // Applies the new parameter value, so the node now
                                             // reports 200 samples.
                                             node.applyLatencyChange();
                                         }
                                     });

    EXPECT_EQ (node.getLatencySamples(), 200);

    // Against the ramp, the offset moves linearly from -100 to -200 over fadeSamples. For example,
    // 1200 samples after the change the output is the ramp minus 150.
    for (int i = changeBlock * 64; i < (int) output.size(); ++i)
    {
        const auto w = juce::jlimit (0.0, 1.0, (double) (i - changeBlock * 64) / fadeSamples);
        ASSERT_NEAR (output[(size_t) i], ramp[(size_t) i] - 100.0 - 100.0 * w, 1e-9) << i;
    }
}

#if JUCE_LINUX
// A latency that first appears after prepare, reported on the message thread, brings the node's
// dry delay into memory there: the blocks that then fill it take (next to) no page fault on the
// rendering thread, and the node plays its module delayed by that latency.
TEST (ModuleNode, ALatencyReportedAfterPrepareBringsTheDryDelayInBeforeTheBlocks)
{
    constexpr int blockSize = 512, latency = 96;
    TestModuleNode node (ModuleTypes::sampleDelayTypeId);
    auto* delay = node.addLatencyParameter ("delaySamples", "Delay Samples", 1000.0f, 2);
    delay->setValueNotifyingHost (0.0f);
    node.prepareToPlay (sampleRate, blockSize);
    ASSERT_EQ (node.getLatencySamples(), 0);

    // Enough blocks to pass through the whole dry delay line, plus two.
    const auto blocks = node.getBypassMixer().getMaximumDelaySamples() / blockSize + 2;
    const auto ramp = [] (int i) { return i + 1.0; };
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto playBlock = [&] (int block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, ramp (block * blockSize + i));

        node.processBlock (buffer, midi);
    };

    playBlock (0);
    // The latency first appears here, after prepare, and is applied on this thread before any
    // block fills the dry delay.
    delay->setValueNotifyingHost (delay->convertTo0to1 ((float) latency));
    node.applyLatencyChange();
    ASSERT_EQ (node.getLatencySamples(), latency);

    // RUSAGE_THREAD counts only this thread's minor page faults, which are the faults taken while
    // rendering.
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    const auto faultsBefore = usage.ru_minflt;

    for (int block = 1; block <= blocks; ++block)
        playBlock (block);

    getrusage (RUSAGE_THREAD, &usage);
    // Four faults at most across all the blocks.
    EXPECT_LE (usage.ru_minflt - faultsBefore, 4);

    // The last block is the ramp delayed by exactly 96 samples, on both channels.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), ramp (blocks * blockSize + i - latency)) << ch << ", " << i;
}
#endif

// A latency beyond the dry delay line, computed while the node renders, grows nothing there: the
// dry delay is held to the line until the line made off that thread is taken by the next block.
TEST (ModuleNode, ALatencyChangeWhileRenderingNeverGrowsTheDryDelayThere)
{
    TestModuleNode node (ModuleTypes::sampleDelayTypeId);
    auto* delay = prepareSwitchedOffDelay (node, 40000.0f);
    const auto shortLine = node.getBypassMixer().getMaximumDelaySamples();
    // The new latency has to exceed the line that exists, or the test would not exercise holding
    // the delay to the line.
    ASSERT_LT (shortLine, 30000);

    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    auto renderBlock = [&] (bool changeLatency)
    {
        // Counts the allocations of both the latency change and the block.
        const KestraTest::AllocationCounter counter;

        if (changeLatency)
            node.applyLatencyChangeWhileRendering();

        node.processBlock (buffer, midi);
        return counter.getCount();
    };

    for (int b = 0; b < 100; ++b)
        renderBlock (false);

    // Set without notifying, as the module sees a change on the rendering thread.
    static_cast<juce::AudioProcessorParameter*> (delay)->setValue (delay->convertTo0to1 (30000.0f));
    // The render-thread path reports the new latency without allocating, and leaves the line at
    // its old maximum.
    EXPECT_EQ (renderBlock (true), 0);
    EXPECT_EQ (node.getLatencySamples(), 30000);
    EXPECT_EQ (node.getBypassMixer().getMaximumDelaySamples(), shortLine);

    // Builds the longer line on this thread. The next block takes it without allocating, and the
    // maximum becomes 30000.
    node.reserveBypassDelay();
    EXPECT_EQ (renderBlock (false), 0);
    EXPECT_EQ (node.getBypassMixer().getMaximumDelaySamples(), 30000);
}

// A host's automation arrives on its audio thread. A latency raised there past the dry delay line
// takes no lock (the message thread holds the node's meanwhile) and allocates nothing: the dry
// path is delayed by what the line holds until a longer line made off that thread is taken by a
// later block, after which the bypassed output is the input delayed by exactly the new latency.
TEST (ModuleNode, AHostsLatencyChangeOnTheAudioThreadTakesNoLockAndAllocatesNothing)
{
    TestModuleNode node (ModuleTypes::sampleDelayTypeId);
    auto* delay = prepareSwitchedOffDelay (node, 40000.0f);
    const auto shortLine = node.getBypassMixer().getMaximumDelaySamples();
    constexpr int blockSize = 64, newLatency = 30000, changeBlock = 100, grownBlock = 700, numBlocks = 1500;
    constexpr int changeStart = changeBlock * blockSize, grownStart = grownBlock * blockSize;
    ASSERT_LT (shortLine, newLatency);
    // The stretch between the change and the growth must be longer than the short line plus a
    // fade, so that the delay held to the line can be checked once the fade is over.
    ASSERT_GT (grownStart - changeStart, shortLine + fadeSamples);

    std::vector<double> ramp ((size_t) (numBlocks * blockSize)), output (ramp.size());

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (double) i + 1.0;

    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Renders the blocks on a thread of its own, which sets the delay before the change block,
    // while this thread holds the node's lock. The allocations made there, or -1 when it waited.
    auto renderOnAudioThread = [&] (int first, int last)
    {
        std::promise<long> allocations;
        auto result = allocations.get_future();
        std::thread audio (
            [&]
            {
                const KestraTest::AllocationCounter counter;

                for (int b = first; b < last; ++b)
                {
                    if (b == changeBlock)
                        delay->setValueNotifyingHost (delay->convertTo0to1 ((float) newLatency));

                    for (int ch = 0; ch < 2; ++ch)
                        buffer.copyFrom (ch, 0, ramp.data() + b * blockSize, blockSize);

                    node.processBlock (buffer, midi);
                    std::copy_n (buffer.getReadPointer (0), blockSize, output.begin() + b * blockSize);
                }

                allocations.set_value (counter.getCount());
            });

        // Stays -1 when the audio thread has not finished within the 20 s wait.
        long count = -1;

        {
            // Holds the node's callback lock while waiting. If processBlock took that lock, the
            // audio thread would stall and the wait would end with -1, so a 0 result also shows
            // that no lock was taken.
            const juce::ScopedLock lock (node.getCallbackLock());

            if (result.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
                count = result.get();
        }

        audio.join();
        return count;
    };

    // No allocation and no lock while the latency went past the line. The latency is reported at
    // once, but the line is still the short one.
    EXPECT_EQ (renderOnAudioThread (0, grownBlock), 0);
    EXPECT_EQ (node.getLatencySamples(), newLatency);
    EXPECT_EQ (node.getBypassMixer().getMaximumDelaySamples(), shortLine);

    // As the row's latency listener does on the message thread.
    node.reserveBypassDelay();

    // The first block of this run takes the reserved line, still without allocating.
    EXPECT_EQ (renderOnAudioThread (grownBlock, numBlocks), 0);
    EXPECT_EQ (node.getBypassMixer().getMaximumDelaySamples(), newLatency);

    // The input `delay` samples before output sample i, silence before the first one held.
    auto input = [&] (int i, int delay, int firstHeld)
    { return i - delay >= firstHeld ? ramp[(size_t) (i - delay)] : 0.0; };

    // Up to the growth, the output is the input delayed by the short line's length. After the
    // growth and a fade, it is the input delayed by the new latency. Input older than grownStart -
    // shortLine - 1, which the short line did not hold, reads as silence.
    for (int i = changeStart + fadeSamples; i < grownStart; ++i)
        ASSERT_EQ (output[(size_t) i], input (i, shortLine, 0)) << i;

    // The grown line starts with the input the short one held.
    for (int i = grownStart + fadeSamples; i < (int) output.size(); ++i)
        ASSERT_EQ (output[(size_t) i], input (i, newLatency, grownStart - shortLine - 1)) << i;
}

TEST (ModuleNode, TailAndLatencyHoldTheWarmUp)
{
    TestModuleNode node (ModuleTypes::gainTypeId);
    // Unit 1 is milliseconds: 2000 ms at 48 kHz is 96000 samples.
    auto* delay = node.addLatencyParameter ("lookahead", "Lookahead", 5000.0f, 1);
    delay->setValueNotifyingHost (delay->convertTo0to1 (2000.0f));
    node.prepareToPlay (sampleRate, 64);
    EXPECT_EQ (node.getLatencySamples(), 96000);

    auto buffer = makeSineBlock (2, 64, 0, 100.0, sampleRate, 0.1);
    juce::MidiBuffer midi;
    // After one block, the tail, the mixer's hold and the line's maximum have all caught up with
    // the 96000-sample latency.
    node.processBlock (buffer, midi);
    EXPECT_EQ (node.getTailSamples(), 96000);
    EXPECT_EQ (node.getBypassMixer().getHoldSamples(), 96000);
    EXPECT_GE (node.getBypassMixer().getMaximumDelaySamples(), 96000);
}

TEST (ModuleNode, LatencyParameterUnitsRoundToNearestEven)
{
    struct Case
    {
        int unit;
        float value;
        double rate;
        int expected;
    };

    // Unit 1: 5 ms at 48 kHz gives 240, and 2.5 ms at 44.1 kHz gives 110.25, rounded to 110. Unit
    // 2 rounds to the nearest even count: 0.5 gives 0 and 1.5 gives 2. Unit 0 gives 0.
    for (const auto& c : {Case{1, 5.0f, 48000.0, 240}, Case{1, 2.5f, 44100.0, 110}, Case{2, 0.5f, 48000.0, 0},
                          Case{2, 1.5f, 48000.0, 2}, Case{0, 7.0f, 48000.0, 0}})
    {
        SCOPED_TRACE (juce::String (c.unit) + " " + juce::String (c.value));
        TestModuleNode node (ModuleTypes::gainTypeId);
        auto* parameter = node.addLatencyParameter ("latency", "Latency", 10.0f, c.unit);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.value));
        // Sets the rate without a prepare, so the conversion relies on applyLatencyChange reading
        // that rate.
        node.setRateAndBufferSizeDetails (c.rate, 64);
        node.applyLatencyChange();
        EXPECT_EQ (node.getLatencySamples(), c.expected);
    }
}

TEST (ModuleNode, LatencyIsToldToTheCallbackThenTheListenersEveryTime)
{
    std::vector<juce::String> events;
    CppFxModuleProcessor::ModuleHostCallbacks callbacks;
    callbacks.latencyChanged = [&] (int samples) { events.push_back ("callback " + juce::String (samples)); };

    TestModuleNode node (ModuleTypes::vottTypeId, callbacks);
    RecordingListener listener;
    node.addListener (&listener);
    // Added twice, yet the listener hears one latency and one tail on being added, so the second
    // add changes nothing.
    node.addListener (&listener);
    EXPECT_EQ (listener.events,
               (std::vector<juce::String>{"latency " + juce::String (node.getLatencySamples()), "tail 0"}));

    events.clear();
    listener.events.clear();
    node.prepareToPlay (sampleRate, 256);
    const auto latency = juce::String (node.getLatencySamples());
    // Prepare tells the callback once. The listeners hear the latency first, then the prepared
    // size and rate.
    EXPECT_EQ (events, (std::vector<juce::String>{"callback " + latency}));
    EXPECT_EQ (listener.events, (std::vector<juce::String>{"latency " + latency, "prepared 256 48000"}));

    // Unchanged latency: still told.
    node.applyLatencyChange();
    // An unchanged latency still reaches the callback, making its second entry, and the listener.
    EXPECT_EQ (events.size(), 2u);
    EXPECT_EQ (listener.events.back(), "latency " + latency);

    node.removeListener (&listener);
    node.applyLatencyChange();
    // Once removed, the listener hears nothing more: it keeps its three events.
    EXPECT_EQ (listener.events.size(), 3u);
}

TEST (ModuleNode, WidensBlocksToTheModulesChannels)
{
    // Compressor: four inputs with the side-chain on 2 and 3, three outputs. The level meter sees
    // the block that the module ran on.
    TestModuleNode node (ModuleTypes::compressorTypeId);
    // The compressor needs four channels, two of them for the side-chain.
    ASSERT_EQ (node.getRequiredChannels(), 4);
    FakeMeter levelTap (node.getLevelMeter());
    node.prepareToPlay (sampleRate, 256);

    juce::MidiBuffer midi;
    auto stereo = makeSineBlock (2, 256, 0, 441.0, sampleRate, 0.5);
    node.processBlock (stereo, midi);
    EXPECT_EQ (levelTap.pushes, 1);
    // The meter's data is the caller's channel 0, so the stereo block is processed in place, not
    // in a copy.
    EXPECT_EQ (levelTap.lastData, stereo.getReadPointer (0)) << "the channels handed back render in place";

    // The same as a block of four with silent side-chain channels, bit for bit.
    TestModuleNode wide (ModuleTypes::compressorTypeId);
    wide.prepareToPlay (sampleRate, 256);
    auto withSilentKey = makeSineBlock (4, 256, 0, 441.0, sampleRate, 0.5);
    withSilentKey.clear (2, 0, 256);
    withSilentKey.clear (3, 0, 256);
    wide.processBlock (withSilentKey, midi);

    // Compared bit for bit with memcmp: widening a stereo block with silent side-chain channels
    // must match giving the module those channels directly.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (
                std::memcmp (stereo.getReadPointer (ch) + i, withSilentKey.getReadPointer (ch) + i, sizeof (double)), 0)
                << ch << " " << i;

    // Enough channels: processed in place.
    auto four = makeSineBlock (4, 256, 0, 441.0, sampleRate, 0.5);
    // A block that is already four channels wide is processed where it is.
    node.processBlock (four, midi);
    EXPECT_EQ (levelTap.lastData, four.getReadPointer (0));

    // Side-chain channels sharing storage go through the widened buffer.
    double* aliased[] = {four.getWritePointer (0), four.getWritePointer (1), four.getWritePointer (2),
                         four.getWritePointer (2)};
    // Channels 2 and 3 share storage, so the node copies the block into its widened buffer. The
    // meter then sees a pointer other than four's channel 0.
    juce::AudioBuffer<double> shared (aliased, 4, 256);
    node.processBlock (shared, midi);
    EXPECT_NE (levelTap.lastData, four.getReadPointer (0));
}

TEST (ModuleNode, BlocksBeyondThePreparedSizeAreProcessedWithoutOverrun)
{
    struct Case
    {
        const char* typeId;
        int channels;
        int samples;
    };

    // Each case either has more channels than the module or more samples than the 64 prepared.
    // Only the gain case is checked sample by sample; the other two need only stay finite.
    for (const auto& c : {Case{ModuleTypes::gainTypeId, 6, 1000}, Case{ModuleTypes::compressorTypeId, 2, 1000},
                          Case{ModuleTypes::limiterV2TypeId, 3, 333}})
    {
        SCOPED_TRACE (c.typeId);
        TestModuleNode node (c.typeId);
        node.setModuleParameter (0, -6.0f);
        node.prepareToPlay (sampleRate, 64);

        const auto input = makeSineBlock (c.channels, c.samples, 0, 441.0, sampleRate, 0.5);
        auto buffer = input;
        juce::MidiBuffer midi;
        node.processBlock (buffer, midi);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

        // typeId is a const char*, so it is compared as a string, not by pointer.
        if (c.typeId != juce::String (ModuleTypes::gainTypeId))
            continue;

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i) * decibelsToGain (-6.0), 1e-12);
    }
}

TEST (ModuleNode, MonoNodeSilencesTheSecondChannelBeforeTheModule)
{
    CppFxModuleProcessor::ModuleHostCallbacks callbacks;
    // With isMono returning true, the node's level meter gets one channel.
    callbacks.isMono = [] { return true; };
    TestModuleNode node (ModuleTypes::gainTypeId, callbacks);
    FakeMeter levelTap (node.getLevelMeter());
    auto* meter = &levelTap;
    node.prepareToPlay (sampleRate, 64);
    EXPECT_TRUE (node.isMonoNode());
    EXPECT_EQ (meter->numChannels, 1);

    auto buffer = makeSineBlock (2, 64, 0, 441.0, sampleRate, 0.5);
    juce::MidiBuffer midi;
    node.processBlock (buffer, midi);
    // The second channel is silenced before the module runs, while the first still carries signal.
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0);
    EXPECT_GT (buffer.getMagnitude (0, 0, 64), 0.0);
    EXPECT_EQ (meter->pushes, 1);
}

TEST (ModuleNode, BypassedNodeFeedsItsDisplaysAndSendWithTheDrySignal)
{
    TestModuleNode node (ModuleTypes::sendTypeId);
    auto* send = node.getSend();
    ASSERT_NE (send, nullptr);
    FakeMeter levelTap (node.getLevelMeter());
    auto* meter = &levelTap;
    node.prepareToPlay (sampleRate, 64);
    // The send's buffer is sized to the prepared 64-sample block.
    EXPECT_EQ (send->getBuffer().getNumSamples(), 64);

    juce::MidiBuffer midi;
    auto runBlock = [&]
    {
        auto buffer = makeSineBlock (2, 64, 0, 441.0, sampleRate, 0.5);
        node.processBlock (buffer, midi);
        return buffer;
    };

    // Running, the module writes the send signal into the widened block's channels 2 and 3.
    runBlock();
    // A running node publishes a non-silent send signal and reports the send as active.
    EXPECT_GT (send->getBuffer().getMagnitude (0, 0, 64), 0.0);
    EXPECT_FALSE (send->isInactive());

    // Active through the crossfade, inactive once settled; the send keeps publishing the dry block.
    node.setEnabled (false);
    // Just after the switch-off the fade is still running, so the send stays active.
    runBlock();
    EXPECT_FALSE (send->isInactive());

    // 2400 / 64 + 1 = 38 blocks, enough to pass the fade's 37.5 blocks.
    for (int i = 0; i < fadeSamples / 64 + 1; ++i)
        runBlock();

    // Settled, the send gets the two-channel dry block: silence.
    EXPECT_TRUE (send->isInactive());
    // Settled, the send buffer is silent and the level meter gets exactly the dry block.
    const auto dry = runBlock();
    EXPECT_EQ (send->getBuffer().getMagnitude (0, 64), 0.0);
    EXPECT_EQ (meter->lastBlock, std::vector<double> (dry.getReadPointer (0), dry.getReadPointer (0) + 64));

    node.setEnabled (true);
    runBlock();
    EXPECT_FALSE (send->isInactive());
}

TEST (ModuleNode, BypassedNodeCopiesItsDryBlockIntoStorageSizedAtPrepare)
{
    TestModuleNode node (ModuleTypes::gainTypeId);
    FakeMeter levelTap (node.getLevelMeter());
    auto* meter = &levelTap;
    node.prepareToPlay (sampleRate, 64);

    const auto* storage = node.getDryCopyStorage();
    ASSERT_NE (storage, nullptr);

    node.setEnabled (false);
    juce::MidiBuffer midi;

    // 2400 / 64 + 2 = 39 blocks, so the node is fully bypassed by the end.
    for (int i = 0; i < fadeSamples / 64 + 2; ++i)
    {
        auto buffer = makeSineBlock (2, 64, i * 64, 441.0, sampleRate, 0.5);
        node.processBlock (buffer, midi);
    }

    ASSERT_TRUE (node.getBypassMixer().isFullyBypassed());
    // A fully bypassed node meters its dry copy, which lives in storage sized at prepare.
    EXPECT_EQ (meter->lastData, storage);

    // A block longer than prepared is clamped to the storage instead of growing it.
    auto longBlock = makeSineBlock (2, 256, 0, 441.0, sampleRate, 0.5);
    // A 256-sample block is metered as its first 64 samples, from the same storage.
    node.processBlock (longBlock, midi);
    EXPECT_EQ (meter->lastData, storage);
    EXPECT_EQ (meter->lastBlock.size(), 64u);
}

TEST (ModuleNode, LinearPhaseHoldCountsDownAlsoWhileBypassed)
{
    TestModuleNode node (ModuleTypes::gainTypeId);
    node.startLinearPhaseHold();
    // 96000 samples before prepare; after prepare at 44.1 kHz the hold is 88200 samples, two
    // seconds.
    EXPECT_EQ (node.getLinearPhaseHoldSamples(), 96000);

    node.setEnabled (false);
    node.prepareToPlay (44100.0, 512);
    node.startLinearPhaseHold();
    EXPECT_EQ (node.getLinearPhaseHoldSamples(), 88200);

    juce::MidiBuffer midi;
    juce::AudioBuffer<double> buffer (2, 512);

    // Eight 512-sample blocks make 4096 samples, past the 2400-sample fade, so the node ends fully
    // bypassed.
    for (int i = 0; i < 8; ++i)
    {
        buffer.clear();
        node.processBlock (buffer, midi);
    }

    ASSERT_TRUE (node.getBypassMixer().isFullyBypassed());
    node.startLinearPhaseHold();
    node.processBlock (buffer, midi);
    // One 512-sample block while fully bypassed still counts the hold down by 512.
    EXPECT_EQ (node.getLinearPhaseHoldSamples(), 88200 - 512);
}

TEST (ModuleNode, IdleNodeReportsNoTailAndRowDecidesDisabled)
{
    FakeRow row;
    TestModuleNode node (ModuleTypes::gainTypeId, {}, &row);
    EXPECT_FALSE (node.isDisabled());
    row.disabled = true;
    // A disabled row disables the node regardless of the node's own switch.
    EXPECT_TRUE (node.isDisabled());
    row.disabled = false;
    node.setEnabled (false);
    EXPECT_TRUE (node.isDisabled());

    // The gainReduction and oversampling parameters are not preset parameters, but the module's
    // gain/gain is.
    EXPECT_FALSE (node.isPresetParameter ("gainReduction"));
    EXPECT_FALSE (node.isPresetParameter ("oversampling"));
    EXPECT_TRUE (node.isPresetParameter ("gain/gain"));
}

TEST (ModuleNode, TransportRecordDefaultsAndHostPosition)
{
    // The record has a fixed size of 144 bytes, which it also carries in its size field.
    EXPECT_EQ (sizeof (TransportInfo), 144u);

    TransportInfo record;
    // Set to 1 so that the check below shows building from a null play head overwrites it with
    // 120.
    record.bpm = 1.0;
    CppFxModuleProcessor::buildTransportInfo (record, nullptr);
    EXPECT_EQ (record.version, 1u);
    EXPECT_EQ (record.size, 144u);
    EXPECT_EQ (record.flags, 0u);
    EXPECT_EQ (record.bpm, 120.0);
    EXPECT_EQ (record.timeSigNumerator, 4);
    EXPECT_EQ (record.timeSigDenominator, 4);
    EXPECT_EQ (record.frameRateType, 99);

    FixedPlayHead playHead;
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (93.0);
    position.setTimeInSamples (4800);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature{7, 8});
    position.setIsPlaying (true);
    position.setIsLooping (true);
    playHead.position = position;
    CppFxModuleProcessor::buildTransportInfo (record, &playHead);
    // Only the fields that were set raise flags. The play state and the looping flag are copied
    // without flags, and the position in quarter notes, not set, stays 0.
    EXPECT_EQ (record.flags, (uint64_t) (TransportInfo::hasPosition | TransportInfo::hasBpm
                                         | TransportInfo::hasTimeInSamples | TransportInfo::hasTimeSignature));
    EXPECT_EQ (record.bpm, 93.0);
    EXPECT_EQ (record.timeInSamples, 4800);
    EXPECT_EQ (record.timeSigNumerator, 7);
    EXPECT_EQ (record.timeSigDenominator, 8);
    EXPECT_EQ (record.isPlaying, 1);
    EXPECT_EQ (record.isRecording, 0);
    EXPECT_EQ (record.isLooping, 1);
    EXPECT_EQ (record.ppqPosition, 0.0);

    struct Case
    {
        int base;
        bool pullDown, drop;
        int type;
        double rate;
    };

    // A pull-down divides the base rate by 1.001, e.g. 30 becomes 29.97. A 48 base is not in the
    // table and gives type 99.
    for (const auto& c :
         {Case{24, true, false, 0, 24 / 1.001}, Case{24, false, false, 1, 24}, Case{25, false, false, 2, 25},
          Case{30, true, false, 3, 30 / 1.001}, Case{30, false, false, 4, 30}, Case{30, true, true, 5, 30 / 1.001},
          Case{30, false, true, 6, 30}, Case{60, false, false, 7, 60}, Case{60, false, true, 8, 60},
          Case{48, false, false, 99, 48}})
    {
        SCOPED_TRACE (c.base);
        juce::AudioPlayHead::PositionInfo framePosition;
        framePosition.setFrameRate (
            juce::AudioPlayHead::FrameRate().withBaseRate (c.base).withPullDown (c.pullDown).withDrop (c.drop));
        playHead.position = framePosition;
        CppFxModuleProcessor::buildTransportInfo (record, &playHead);
        EXPECT_EQ (record.flags, (uint64_t) (TransportInfo::hasPosition | TransportInfo::hasFrameRate));
        EXPECT_EQ (record.frameRateType, c.type);
        EXPECT_EQ (record.frameRateBase, c.base);
        EXPECT_EQ (record.frameRateDrop, c.drop ? 1 : 0);
        EXPECT_EQ (record.frameRatePulldown, c.pullDown ? 1 : 0);
        EXPECT_DOUBLE_EQ (record.frameRate, c.rate);
    }
}

TEST (ModuleNode, FloatBlocksLongerThanPreparedRunInChunks)
{
    TestModuleNode node (ModuleTypes::gainTypeId);
    node.setModuleParameter (0, -6.0f);
    node.prepareToPlay (sampleRate, 128);

    // 3 × 128 + 17 = 401 samples against a prepared 128, so the float path has to split the block
    // into chunks.
    const auto input = makeSineBlock (2, 3 * 128 + 17, 0, 1000.0, sampleRate, 0.5);
    juce::AudioBuffer<float> floats;
    floats.makeCopyOf (input);
    juce::MidiBuffer midi;
    node.processBlock (floats, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < floats.getNumSamples(); ++i)
            ASSERT_NEAR (floats.getSample (ch, i), input.getSample (ch, i) * decibelsToGain (-6.0), 1e-6)
                << "channel " << ch << ", sample " << i;
}

TEST (ModuleNode, SteadyProcessingDoesNotAllocate)
{
    for (const auto* typeId : {ModuleTypes::gainTypeId, ModuleTypes::compressorTypeId, ModuleTypes::vottTypeId})
    {
        SCOPED_TRACE (typeId);
        TestModuleNode node (typeId);
        FakeMeter levelTap (node.getLevelMeter());
        node.prepareToPlay (sampleRate, 256);

        auto buffer = makeSineBlock (2, 256, 0, 441.0, sampleRate, 0.5);
        juce::AudioBuffer<float> floats (2, 256);
        juce::MidiBuffer midi;
        // Set without notifying the host, so the switch changes as it would on the audio thread.
        auto& enabled = static_cast<juce::AudioProcessorParameter&> (*node.enabled);

        // Fills the meter's block copy once.
        node.processBlock (buffer, midi);

        // The first block ran before counting starts, so the meter's one-time fill is not counted.
        const KestraTest::AllocationCounter counter;

        for (int block = 0; block < 400; ++block)
        {
            // The switch flips every 37 blocks, and every fifth block is a float block, so both
            // paths run through switches and fades.
            enabled.setValue ((block / 37) % 2 == 0 ? 1.0f : 0.0f);

            if (block % 5 == 0)
                node.processBlock (floats, midi);
            else
                node.processBlock (buffer, midi);
        }

        EXPECT_EQ (counter.getCount(), 0);
    }
}

TEST (ModuleNode, GainReductionMeterFollowsTheModuleAndRestsAtUnityWhenBypassed)
{
    TestModuleNode node (ModuleTypes::limiterV2TypeId);
    ASSERT_NE (node.getGainReductionMeter(), nullptr);
    FakeMeter gainReductionTap (*node.getGainReductionMeter());
    auto* meter = &gainReductionTap;
    EXPECT_EQ (meter->numChannels, 1);
    // Parameter 1 is the input gain, raised so the 0.9 sine drives the limiter into reduction.
    node.setModuleParameter (1, 12.0f); // input gain
    node.prepareToPlay (sampleRate, 256);

    juce::MidiBuffer midi;
    double smallest = 1.0;

    for (int i = 0; i < 20; ++i)
    {
        auto buffer = makeSineBlock (2, 256, i * 256, 441.0, sampleRate, 0.9);
        node.processBlock (buffer, midi);
        // Each block gives the meter exactly one value.
        ASSERT_EQ (meter->lastBlock.size(), 1u);
        smallest = juce::jmin (smallest, meter->lastBlock[0]);
    }

    // At some point the reduction goes deeper than a gain of 0.5, and it never reads below zero.
    EXPECT_LT (smallest, 0.5);
    EXPECT_GE (smallest, 0.0);

    node.setEnabled (false);

    for (int i = 0; i < 20; ++i)
    {
        auto buffer = makeSineBlock (2, 256, i * 256, 441.0, sampleRate, 0.9);
        node.processBlock (buffer, midi);
    }

    // Bypassed, the meter rests at a gain of 1.0.
    EXPECT_EQ (meter->lastBlock, std::vector<double>{1.0});
}

// The meter shows the deepest reduction of each block: the lowest sample of the module's
// gain-reduction channel (in decibels), as a gain, for blocks of any length.
TEST (ModuleNode, GainReductionMeterShowsTheLowestReadingOfEachBlock)
{
    TestModuleNode node (ModuleTypes::limiterV2TypeId);
    FakeMeter gainReductionTap (*node.getGainReductionMeter());
    node.setModuleParameter (1, 12.0f); // input gain
    node.prepareToPlay (sampleRate, 256);

    const auto& descriptor = node.getDescriptor();
    auto channel = -1;

    // Takes the channel of the first gain-reduction output whose kind is 0.
    for (int j = 0; j < descriptor.numGainReductionOutputs && channel < 0; ++j)
        if (descriptor.gainReductionOutputs[j].kind == 0)
            channel = descriptor.gainReductionOutputs[j].channel;

    ASSERT_GE (channel, 0);
    // The block must be wide enough for both the module's required channels and that channel.
    const auto width = juce::jmax (node.getRequiredChannels(), channel + 1);
    juce::MidiBuffer midi;
    auto start = 0;

    // Blocks as short as one sample and of odd lengths, with `start` carried over so the sine runs
    // on unbroken.
    for (const auto length : {256, 37, 1, 130, 255, 4, 5, 256})
    {
        auto buffer = makeSineBlock (width, length, start, 441.0, sampleRate, 0.9);
        start += length;
        node.processBlock (buffer, midi);

        const auto* reading = buffer.getReadPointer (channel);
        const auto lowest = *std::min_element (reading, reading + length);
        // The block's lowest reading in decibels, converted with 10^(dB × 0.05). Readings at or
        // below -60 dB count as 0, and the result is capped at 1. For example, -6 dB gives about
        // 0.501.
        const auto gain = (float) juce::jmin (lowest > -60.0 ? std::pow (10.0, lowest * 0.05) : 0.0, 1.0);
        ASSERT_EQ (gainReductionTap.lastBlock, std::vector<double>{gain}) << "block of " << length;
    }

    // The limiter is still reducing in the final block.
    EXPECT_LT (gainReductionTap.lastBlock[0], 0.9);
}
} // namespace CppFxModuleProcessorTests
