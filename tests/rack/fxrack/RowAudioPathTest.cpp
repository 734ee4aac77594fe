/*
 * Tests a row's audio path. They cover dry/wet mixing with the dry side delayed by the row
 * latency, ramps on enable and mix changes, and parallel gain while the rack is bypassed. They
 * also cover suspending modules at zero mix, pass-through while the front prepares, long blocks
 * cut into prepared lengths, and a new mix and latency taken at the next block. Further tests
 * check that no block allocates, and some drive RowDryPath directly. AudioFixture owns a TestFront
 * and TestRack. Its run feeds a mono signal to both channels and collects channel 0, and
 * refreshLatency pushes module latency changes up to the row and then the rack, which the
 * latency-dependent tests need after prepare.
 */
#include "../../modules/dsp/AllocationCounter.h"
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

using namespace Tessavon::FxRack;
using KestraTest::moduleAt;
using KestraTest::moduleParameter;
using KestraTest::TestFront;
using KestraTest::TestRack;
using KestraTest::TestRow;
namespace Types = Tessavon::ModuleTypes;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

class AudioFixture : public ::testing::Test
{
protected:
    /** Appends a module and sets one of its parameters in its own units. */
    static void addModule (ProcessorRow& row, const char* type, const juce::String& id = {}, float value = 0.0f)
    {
        // Appended at the end of the chain, so the parameter is set on the module just added.
        row.insertFxNode (type, row.getChain().size());

        if (id.isNotEmpty())
        {
            auto& p = moduleParameter (row, row.getChain().size() - 1, id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }
    }

    /** Publishes a latency change of the row's modules up to the rack. */
    void refreshLatency (ProcessorRow& row)
    {
        for (auto* module : row.getModuleNodes())
            module->applyLatencyChange();

        // Modules first, then the row, then the rack, since each level reads the one below it.
        row.updateLatency (true);
        rack.updateLatency (true);
    }

    /** Runs the signal through the rack in blocks of the given size. */
    std::vector<double> run (const std::vector<double>& input, int size = blockSize)
    {
        std::vector<double> output;
        juce::AudioBuffer<double> buffer (2, size);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < input.size(); start += (size_t) size)
        {
            // The last chunk may be shorter, for example 640 samples fill exactly ten blocks of
            // 64, while 700 would end with 60.
            const auto length = (int) juce::jmin ((size_t) size, input.size() - start);
            // Shrinking with avoidReallocating keeps the buffer's storage for a short final chunk.
            buffer.setSize (2, length, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, input[start + (size_t) i]);

            rack.processBlock (buffer, midi);

            for (int i = 0; i < length; ++i)
                output.push_back (buffer.getSample (0, i));
        }

        return output;
    }

    static std::vector<double> noise (size_t length, int seed = 3)
    {
        // A fixed seed gives the same samples for the same arguments, each in [−0.5, 0.5).
        juce::Random random (seed);
        std::vector<double> samples (length);

        for (auto& s : samples)
            s = random.nextDouble() - 0.5;

        return samples;
    }

    TestFront front;
    TestRack rack{front};
};
} // namespace

TEST_F (AudioFixture, AnImpulseLeavesAHalfMixedRowAsOnePeakAtTheRowLatency)
{
    auto& row = rack.addRow();
    addModule (row, Types::sampleDelayTypeId, "delaySamples", 100.0f);
    row.getMixParameter()->setValue (0.5f);
    rack.prepareToPlay (sampleRate, blockSize);
    refreshLatency (row);
    ASSERT_EQ (row.getLatencySamples(), 100);

    // Silence is played first, so later output holds only the impulse's response.
    run (std::vector<double> (4800, 0.0)); // past the delay's own fade-in

    std::vector<double> impulse (640, 0.0);
    impulse[10] = 1.0;
    const auto output = run (impulse);

    // The impulse at 10 leaves the 100-sample delay as 0.5 wet at 110, and the dry side, delayed
    // by the same 100, adds 0.5 there, giving 1.0 with nothing else.
    for (size_t i = 0; i < output.size(); ++i)
        EXPECT_NEAR (output[i], i == 110 ? 1.0 : 0.0, 1.0e-12) << i;
}

TEST_F (AudioFixture, AtMixZeroTheInputLeavesDelayedByExactlyTheLatency)
{
    struct Case
    {
        int latency;
        bool zeroMixStopsModules;
    };

    // Beyond a quarter of the rate less a block the dry ring grows; beyond a quarter of the rate
    // the mixer's delay too.
    const Case cases[] = {{100, false},   {100, true},   {12000 - blockSize + 10, false},
                          {12100, false}, {12100, true}, {12000 - blockSize + 10, true}};

    for (const auto& c : cases)
    {
        TestFront caseFront;
        TestRack caseRack (caseFront);
        auto& row = caseRack.addRow();
        row.insertFxNode (Types::sampleDelayTypeId, 0);
        auto& delay = moduleParameter (row, 0, "delaySamples");
        delay.setValueNotifyingHost (delay.convertTo0to1 ((float) c.latency));
        row.getMixParameter()->setValue (0.0f);
        row.getMixParameter()->setProcessingAtZeroMixDisabled (c.zeroMixStopsModules);
        caseRack.prepareToPlay (sampleRate, blockSize);

        for (auto* module : row.getModuleNodes())
            module->applyLatencyChange();

        row.updateLatency (true);
        caseRack.updateLatency (true);
        ASSERT_EQ (row.getLatencySamples(), c.latency);

        // 3000 samples past the latency are compared against the input.
        const auto input = noise ((size_t) c.latency + 3000);
        std::vector<double> output;
        juce::AudioBuffer<double> buffer (2, 512);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < input.size(); start += 512)
        {
            const auto length = (int) juce::jmin ((size_t) 512, input.size() - start);
            buffer.setSize (2, length, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, input[start + (size_t) i]);

            caseRack.processBlock (buffer, midi);

            // Channel 1 is checked here, while run checks channel 0.
            for (int i = 0; i < length; ++i)
                output.push_back (buffer.getSample (1, i));
        }

        auto worst = 0.0;

        for (size_t t = 0; t < output.size(); ++t)
            worst = juce::jmax (worst,
                                std::abs (output[t] - (t >= (size_t) c.latency ? input[t - (size_t) c.latency] : 0.0)));

        EXPECT_LT (worst, 1.0e-12) << c.latency << " " << c.zeroMixStopsModules;

        if (c.latency > 12000 - blockSize && !c.zeroMixStopsModules)
            EXPECT_EQ (row.getAudioPath().getDryPath().getRingLength(), c.latency + blockSize);
    }
}

TEST_F (AudioFixture, SwitchingAndMixJumpsAreRampedWithoutClicks)
{
    auto& row = rack.addRow();
    // −20 dB makes the wet signal a tenth of the input.
    addModule (row, Types::gainTypeId, "gain/gain", -20.0f);
    rack.prepareToPlay (sampleRate, blockSize);

    // Switching settles within warm-up and crossfade (about 70 ms); the mix ramps in 10 ms. The
    // zero-mix flag is off so that the mix alone moves.
    row.getMixParameter()->setProcessingAtZeroMixDisabled (false);
    std::vector<double> output;
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto position = 0;

    auto play = [&] (int numBlocks)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.setSize (2, blockSize, false, false, true);
            KestraTest::fillSine (buffer, 440.0, sampleRate, position);
            buffer.applyGain (0.5);
            rack.processBlock (buffer, midi);
            position += blockSize;

            for (int i = 0; i < blockSize; ++i)
                output.push_back (buffer.getSample (0, i));
        }
    };

    // 80 blocks are 5120 samples, about 107 ms, so the start-up has settled.
    play (80);

    for (int toggle = 0; toggle < 8; ++toggle)
    {
        // Even toggles disable the row and odd ones enable it, so the eighth toggle leaves it
        // enabled.
        row.getEnabledParameter()->setValue (toggle % 2 == 0 ? 0.0f : 1.0f);
        // 40, 60 or 80 blocks, which is 53 to 107 ms, so the 40-block gaps cut a roughly 70 ms
        // switch short.
        play (toggle == 7 ? 80 : 40 + 20 * (toggle % 3)); // also mid-fade
    }

    for (int toggle = 0; toggle < 8; ++toggle)
    {
        row.getMixParameter()->setValue (toggle % 2 == 0 ? 0.0f : 1.0f);
        // 3, 7 or 11 blocks, which is 4 to 15 ms against a 10 ms ramp, ending at mix 1 after 40
        // blocks.
        play (toggle == 7 ? 40 : 3 + 4 * (toggle % 3));
    }

    // The sine itself moves by at most 0.5 × 2π × 440 / 48000 ≈ 0.029 per sample; a hard switch
    // between it and a tenth of it jumps by up to 0.45.
    EXPECT_LT (KestraTest::largestStep (output), 0.032);

    // Settled at full wet the row plays a tenth of the sine.
    auto peak = 0.0;

    // The last 960 samples are 20 ms, almost nine periods of 440 Hz.
    for (size_t i = output.size() - 960; i < output.size(); ++i)
        peak = juce::jmax (peak, std::abs (output[i]));

    // 0.5 × 0.1 = 0.05.
    EXPECT_NEAR (peak, 0.05, 0.001);
}

TEST_F (AudioFixture, BypassingTheRackScalesEachRowOfAStageByOneOverItsSize)
{
    for (int i = 0; i < 4; ++i)
    {
        auto& row = rack.addRow();
        // Rows 1 and 2 join row 0's stage of three, and row 3 stands alone.
        TestRack::setFlow (row, i == 1 || i == 2 ? 1 : 0);
        addModule (row, Types::gainTypeId);
    }

    rack.prepareToPlay (sampleRate, blockSize);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rack.getRow (i).getStageSize(), i < 3 ? 3 : 1) << i;
        EXPECT_EQ (rack.getRow (i).getAudioPath().getParallelGainTarget(), 1.0f);
    }

    rack.bypass.setValueNotifyingHost (1.0f);
    // 1/3, computed through decibels in float just as the gain target is.
    const auto third = std::pow (10.0f, 0.05f * (-20.0f * std::log10 (3.0f)));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (rack.getRow (i).getAudioPath().getParallelGainTarget(), i < 3 ? third : 1.0f) << i;

    run (std::vector<double> (7 * blockSize, 0.1));
    // 448 of a 960-sample ramp (20 ms at 48 kHz): 1 + (1/3 − 1) × 448 / 960 ≈ 0.689.
    EXPECT_NEAR (rack.getRow (0).getAudioPath().getParallelGain(), 1.0f + (third - 1.0f) * 448.0f / 960.0f, 1.0e-5f)
        << "linear";

    // 15 blocks in total are 960 samples, so the ramp has ended.
    run (std::vector<double> (8 * blockSize, 0.1));
    EXPECT_EQ (rack.getRow (1).getAudioPath().getParallelGain(), third) << "within 20 ms";
    EXPECT_EQ (rack.getRow (3).getAudioPath().getParallelGain(), 1.0f);

    // At 0.5 the bypass counts as off, and every target goes back to 1.
    rack.bypass.setValueNotifyingHost (0.5f);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (rack.getRow (i).getAudioPath().getParallelGainTarget(), 1.0f) << i;
}

TEST_F (AudioFixture, AZeroMixRowSuspendsItsModulesOnceSettledAndReleasesThemAtOnce)
{
    auto& row = rack.addRow();
    addModule (row, Types::gainTypeId);
    addModule (row, Types::clipperTypeId);
    rack.prepareToPlay (sampleRate, blockSize);
    row.getMixParameter()->setProcessingAtZeroMixDisabled (true);

    const auto modules = row.getModuleNodes();
    run (std::vector<double> (10 * blockSize, 0.1));
    EXPECT_FALSE (row.getAudioPath().areModulesSuspended());

    row.getMixParameter()->setValue (0.0f);
    // 256 samples are still inside the 10 ms, 480-sample ramp.
    run (std::vector<double> (4 * blockSize, 0.1));
    EXPECT_FALSE (modules[0]->isRowBypassed()) << "fading";

    run (std::vector<double> (60 * blockSize, 0.1));
    EXPECT_TRUE (row.getAudioPath().areModulesSuspended());
    EXPECT_TRUE (row.isIdleInHierarchy());

    for (auto* module : modules)
    {
        EXPECT_TRUE (module->isRowBypassed());
        EXPECT_TRUE (module->isIdle());
    }

    row.getMixParameter()->setValue (0.3f);
    // A single block releases the modules.
    run (std::vector<double> (blockSize, 0.1));

    for (auto* module : modules)
        EXPECT_FALSE (module->isRowBypassed());

    EXPECT_FALSE (row.getAudioPath().areModulesSuspended());
}

TEST_F (AudioFixture, AFlaggedRowIsBypassedAtMixZeroAndADisabledOneAtOneHalf)
{
    auto& row = rack.addRow();
    rack.prepareToPlay (sampleRate, blockSize);

    struct Case
    {
        float enabled, mix;
        bool flag, idle;
    };

    // An enabled value of 0.5 counts as disabled and 0.51 as enabled. Mix 0 idles the row only
    // with the flag, and 0.001 keeps it active even with the flag.
    const Case cases[] = {{0.5f, 1.0f, false, true},
                          {0.51f, 1.0f, false, false},
                          {1.0f, 0.0f, true, true},
                          {1.0f, 0.0f, false, false},
                          {1.0f, 0.001f, true, false}};

    for (const auto& c : cases)
    {
        row.getEnabledParameter()->setValue (c.enabled);
        row.getMixParameter()->setValue (c.mix);
        row.getMixParameter()->setProcessingAtZeroMixDisabled (c.flag);
        // 80 blocks give each case time to settle past its ramps.
        run (std::vector<double> (80 * blockSize, 0.1));
        EXPECT_EQ (row.isIdleInHierarchy(), c.idle) << c.enabled << " " << c.mix << " " << c.flag;
    }
}

TEST_F (AudioFixture, BlocksPassUntouchedWhileTheFrontPrepares)
{
    auto& row = rack.addRow();
    addModule (row, Types::gainTypeId, "gain/gain", -20.0f);
    rack.prepareToPlay (sampleRate, blockSize);

    front.preparing = true;
    const auto input = noise (4 * blockSize);
    // The output must equal the input exactly, sample for sample.
    EXPECT_EQ (run (input), input);

    front.preparing = false;
    // Once preparing is false, the −20 dB gain changes the output.
    EXPECT_NE (run (input), input);
}

TEST_F (AudioFixture, BlocksLongerThanPreparedRunInChunks)
{
    auto makeRack = [] (TestFront& f)
    {
        auto r = std::make_unique<TestRack> (f);
        auto& row = r->addRow();
        addModule (row, Types::gainTypeId, "gain/gain", 6.0f);
        addModule (row, Types::sampleDelayTypeId, "delaySamples", 37.0f);
        // Both racks share gain, delay and mix, so their outputs can be compared sample for
        // sample.
        row.getMixParameter()->setValue (0.6f);
        r->prepareToPlay (sampleRate, blockSize);

        for (auto* module : row.getModuleNodes())
            module->applyLatencyChange();

        row.updateLatency (true);
        return r;
    };

    const auto input = noise (12 * blockSize);
    TestFront otherFront;
    auto other = makeRack (otherFront);

    // The same signal in blocks of the prepared size and in blocks three times as long.
    auto inPreparedBlocks = [&]
    {
        TestFront f;
        auto r = makeRack (f);
        std::vector<double> out;
        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input[start + (size_t) i]);

            r->processBlock (buffer, midi);

            for (int i = 0; i < blockSize; ++i)
                out.push_back (buffer.getSample (0, i));
        }

        return out;
    }();

    std::vector<double> inLongBlocks;
    juce::AudioBuffer<double> buffer (2, 3 * blockSize);
    juce::MidiBuffer midi;
    // The note at 130 falls in the third 64-sample chunk of every 192-sample block. Since the
    // expected run has no MIDI, the exact match also shows that this MIDI leaves the audio
    // unchanged.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 130);

    // 768 samples make four long blocks.
    for (size_t start = 0; start < input.size(); start += 3 * blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 3 * blockSize; ++i)
                buffer.setSample (ch, i, input[start + (size_t) i]);

        other->processBlock (buffer, midi);

        for (int i = 0; i < 3 * blockSize; ++i)
            inLongBlocks.push_back (buffer.getSample (0, i));
    }

    EXPECT_EQ (inLongBlocks, inPreparedBlocks);
}

TEST_F (AudioFixture, TheRenderingThreadTakesANewMixAndLatencyAtItsNextBlock)
{
    auto& row = rack.addRow();
    addModule (row, Types::sampleDelayTypeId, "delaySamples", 0.0f);
    rack.prepareToPlay (sampleRate, blockSize);
    run (std::vector<double> (4 * blockSize, 0.1));
    // The mixer starts with no latency.
    ASSERT_EQ (row.getAudioPath().getMixer().getLatencySamples(), 0);

    auto& delay = moduleParameter (row, 0, "delaySamples");
    delay.setValueNotifyingHost (delay.convertTo0to1 (300.0f));

    for (auto* module : row.getModuleNodes())
        module->applyLatencyChange();

    row.getMixParameter()->setValue (0.25f);
    row.updateLatency (true);
    const auto& path = row.getAudioPath();
    // The new latency and mix are only published, and the mixer and dry target keep their old
    // values until a block runs.
    EXPECT_EQ (path.getPublishedLatency(), 300);
    EXPECT_EQ (path.getMixer().getLatencySamples(), 0) << "published only";
    EXPECT_EQ (path.getDryPath().getTargetMix(), 1.0f);

    run (std::vector<double> (blockSize, 0.1));
    EXPECT_EQ (path.getMixer().getLatencySamples(), 300);
    EXPECT_EQ (path.getDryPath().getTargetMix(), 0.25f);
    EXPECT_TRUE (path.getDryPath().isRamping());
    // 64 of a 480-sample ramp from 1 toward 0.25: 1 − 0.75 × 64 / 480 = 0.9.
    EXPECT_NEAR (path.getDryPath().getCurrentMix(), 1.0f - 0.75f * blockSize / 480.0f, 1.0e-6f);
}

// The row's idle change on the rendering thread wakes its modules without waiting for the
// message thread, here busy in a nodes-changed callback.
TEST_F (AudioFixture, SettlingIntoBypassNeverWaitsForTheNodesChangedCallbacks)
{
    auto& row = rack.addRow();
    addModule (row, Types::gainTypeId);
    rack.prepareToPlay (sampleRate, blockSize);
    row.getMixParameter()->setProcessingAtZeroMixDisabled (true);
    run (std::vector<double> (4 * blockSize, 0.1));
    row.getMixParameter()->setValue (0.0f);

    auto settledDuringCallback = false;
    row.addNodesChangedCallback (
        [&] (const auto&)
        {
            // Renders on another thread, up to 400 blocks or until idle, while the callback keeps
            // this thread busy.
            auto rendering = std::async (std::launch::async,
                                         [&]
                                         {
                                             for (int block = 0; block < 400 && !row.getAudioPath().isIdle(); ++block)
                                                 run (std::vector<double> (blockSize, 0.1));
                                         });
            // The callback is held for at most 10 s waiting for the row to settle.
            settledDuringCallback = rendering.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
        });

    row.notifyNodesChanged();
    // The flag is read right after the notify returns, so the callback has already run by then.
    EXPECT_TRUE (settledDuringCallback);
    EXPECT_TRUE (row.getAudioPath().isIdle());
}

// A long block is cut into chunks, each with its MIDI, in buffers that never grow on the
// rendering thread: what does not fit is dropped.
TEST_F (AudioFixture, ALongBlockFullOfMidiRunsInChunksWithoutAllocating)
{
    auto& row = rack.addRow();
    addModule (row, Types::gainTypeId);
    rack.prepareToPlay (sampleRate, blockSize);
    run (std::vector<double> (4 * blockSize, 0.1));

    juce::AudioBuffer<double> buffer (2, 4 * blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    // 600 note-ons spread over the block's 256 positions.
    for (int i = 0; i < 600; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), i % (4 * blockSize));

    row.allocations = 0;
    const KestraTest::AllocationCounter counter;
    rack.processBlock (buffer, midi);
    EXPECT_EQ (row.allocations.load(), 0);
    EXPECT_EQ (counter.getCount(), 0);
}

// The rendering thread never grows the dry ring: a latency the ring cannot hold gets a longer ring
// made when the latency is published, which the next block takes. Blocks of every length up to
// the prepared one record and mix without allocating, and a longer block, which the row cuts into
// prepared lengths, grows nothing either.
TEST_F (AudioFixture, ALongerDryRingKeepsTheInputHeld)
{
    // A counting input: the dry side at mix 0 is the input of exactly `latency` samples ago, the
    // samples held before the longer ring came included; what was never recorded reads as 0.
    RowDryPath path;
    path.prepare (sampleRate, blockSize, 1, 0.01, 0.0f);
    const auto shortRing = path.getRingLength();
    constexpr auto latency = 12000 + 3000;
    juce::AudioBuffer<double> block (1, blockSize);
    auto next = 0;

    auto runBlock = [&] (int currentLatency)
    {
        // The counting input means each sample's value is its 1-based position in the whole
        // stream.
        for (int i = 0; i < blockSize; ++i)
            block.setSample (0, i, ++next);

        path.record (block);
        path.mixInto (block, currentLatency);
    };

    for (int b = 0; b < 30; ++b)
        runBlock (100);

    // The longer ring is made here, but the current length holds until the next block.
    path.reserve (latency);
    ASSERT_EQ (path.getRingLength(), shortRing);
    // The first value still held in the short ring when the longer one is taken over.
    const auto oldestHeld = next + 1 - shortRing;

    for (int b = 0; b < 40; ++b)
    {
        const auto first = next + 1;
        runBlock (latency);
        ASSERT_EQ (path.getRingLength(), latency + blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            // In the first block, 1921 − 15000 < 0, so the output reads 0.
            const auto expected = first + i - latency;
            const auto held = expected > 0 && expected >= oldestHeld;
            ASSERT_EQ (block.getSample (0, i), held ? (double) expected : 0.0) << b << " " << i;
        }
    }
}

TEST_F (AudioFixture, TheDryRingNeverGrowsOnTheRenderingThread)
{
    for (const auto latency : {0, 100, 12000 - blockSize + 10, 12100})
    {
        RowDryPath path;
        path.prepare (sampleRate, blockSize, 2, 0.01, 0.5f);
        path.reserve (latency);

        juce::AudioBuffer<double> input (2, blockSize), rendered (2, blockSize);

        for (const auto length : {1, 7, blockSize - 1, blockSize})
        {
            input.setSize (2, length, false, false, true);
            rendered.setSize (2, length, false, false, true);
            input.clear();
            rendered.clear();

            const KestraTest::AllocationCounter counter;
            path.record (input);
            path.mixInto (rendered, latency);
            EXPECT_EQ (counter.getCount(), 0) << latency << " " << length;
        }

        // 0 and 100 give 12000, 11946 gives 12010 and 12100 gives 12164.
        EXPECT_EQ (path.getRingLength(), juce::jmax (12000, latency + blockSize)) << latency;
    }

    auto& row = rack.addRow();
    addModule (row, Types::sampleDelayTypeId, "delaySamples", 12000.0f - blockSize + 10.0f);
    row.getMixParameter()->setValue (0.0f);
    row.getMixParameter()->setProcessingAtZeroMixDisabled (false);
    rack.prepareToPlay (sampleRate, blockSize);
    refreshLatency (row);
    run (std::vector<double> (blockSize, 0.1));
    const auto ringLength = row.getAudioPath().getDryPath().getRingLength();
    // 11946 + 64 = 12010.
    ASSERT_EQ (ringLength, 12000 + 10);

    // 512 samples, eight times the prepared length.
    juce::AudioBuffer<double> longBlock (2, 8 * blockSize);
    longBlock.clear();
    juce::MidiBuffer midi;

    {
        const KestraTest::AllocationCounter counter;
        rack.processBlock (longBlock, midi);
        EXPECT_EQ (counter.getCount(), 0);
        EXPECT_EQ (row.getAudioPath().getDryPath().getRingLength(), ringLength);
    }

    // Nor does the mixer's delay line, nor the module's, for a latency beyond them.
    for (const auto latency : {12100, 30000})
    {
        auto& delay = moduleParameter (row, 0, "delaySamples");
        delay.setValueNotifyingHost (delay.convertTo0to1 ((float) latency));
        refreshLatency (row);
        // After refreshLatency, both 12100 and 30000 are beyond the ring made at prepare.
        ASSERT_EQ (row.getLatencySamples(), latency);

        const KestraTest::AllocationCounter counter;
        rack.processBlock (longBlock, midi);
        EXPECT_EQ (counter.getCount(), 0) << latency;
        EXPECT_GE (row.getAudioPath().getMixer().getMaximumDelaySamples(), latency);
        EXPECT_GE (moduleAt (row, 0).getBypassMixer().getMaximumDelaySamples(), latency);
    }
}
