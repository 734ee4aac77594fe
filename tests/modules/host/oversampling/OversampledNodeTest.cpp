/*
 * Tests module nodes that run their module at a raised rate through an oversampling switcher. The
 * tests cover where the oversampling parameters sit, the factor, rate and block size of the
 * processor that is heard, silence after a new prepare, and parameter changes reaching the module
 * that is heard during a switch. They also check that the reported latency matches the delay
 * measured from a sine's phase, and that no allocation happens in steady running or across a
 * switch. The fixture stops the updater thread from starting by itself, so a test triggers each
 * rebuild with runPass, and queued messages are flushed before the test ends.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/oversampling/CppOversamplingProcessor.h"
#include "support/MessagePump.h"
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::FakeMeter;
using KestraTest::TestModuleNode;
using QZ::OversamplingSwitcher;

namespace
{
// Converts a plain value through the parameter's own range to the 0..1 value the host call takes,
// and fails the test if id names no ranged parameter.
void setPlain (TestModuleNode& node, const juce::String& id, float plainValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById (id));
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The stage count goes through the oversampling parameter's range; the factor is 1 << stages, so 2
// means 4x and 3 means 8x.
void setStages (TestModuleNode& node, int stages)
{
    auto* parameter = node.getOversamplingParameter();
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 ((float) stages));
}

/** Sine phase at frequency f over a window of whole cycles, by correlation. */
double phaseOf (const std::vector<double>& samples, size_t start, size_t length, double omega)
{
    // s and c correlate with sin and cos at the absolute sample index, so the input and output
    // windows share one time origin.
    double s = 0.0, c = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        s += samples[start + i] * std::sin (omega * (double) (start + i));
        c += samples[start + i] * std::cos (omega * (double) (start + i));
    }

    // For A sin(ωn + φ) over whole cycles, s is about A·L·cos φ / 2 and c is about A·L·sin φ / 2,
    // so atan2 (c, s) gives φ.
    return std::atan2 (c, s);
}

/** The delay of channel 0 through the node in samples, from the phase of a quiet 50 Hz sine. */
double measureDelay (TestModuleNode& node, double sampleRate, int blockSize)
{
    // Radians per sample for 50 Hz; at 44100 Hz this is about 0.00712.
    const auto omega = juce::MathConstants<double>::twoPi * 50.0 / sampleRate;
    // Only the last 0.2 s are measured, so the first 0.5 s are never compared.
    const auto total = (size_t) (sampleRate * 0.7);
    std::vector<double> in (total), out (total);
    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < total; start += (size_t) blockSize)
    {
        // The last block may be short: 0.7 s at 44100 Hz is 30870 samples, which is 60 blocks of
        // 512 plus 150.
        const auto n = (int) std::min ((size_t) blockSize, total - start);

        for (int i = 0; i < n; ++i)
        {
            in[start + (size_t) i] = 0.01 * std::sin (omega * (double) (start + (size_t) i));
            block.setSample (0, i, in[start + (size_t) i]);
            block.setSample (1, i, in[start + (size_t) i]);
        }

        // A view of the first n samples over the same channel memory, so the node works in place
        // and the result is read back from block.
        juce::AudioBuffer<double> view (block.getArrayOfWritePointers(), 2, n);
        node.processBlock (view, midi);

        for (int i = 0; i < n; ++i)
            out[start + (size_t) i] = block.getSample (0, i);
    }

    // The last 0.2 s: ten whole cycles.
    const auto window = (size_t) (sampleRate / 5.0);
    const auto start = total - window;
    auto difference = phaseOf (in, start, window, omega) - phaseOf (out, start, window, omega);

    // Output lags input, so the difference is wrapped into [0, 2π); the delay can then be up to
    // one 50 Hz period, which is 882 samples at 44.1 kHz.
    while (difference < 0.0)
        difference += juce::MathConstants<double>::twoPi;

    // For example, a lag of 0.0712 rad at 44.1 kHz gives 0.0712 / 0.00712 = 10 samples.
    return difference / omega;
}

/** Nodes whose switchers' updater passes the test runs itself. */
class OversampledNodeTest : public ::testing::Test
{
protected:
    // With automatic start off, rebuilds asked for by parameter changes wait until the test calls
    // runPass on the updater thread.
    void SetUp() override { OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }

    void TearDown() override
    {
        // Runs what the test left queued for the message thread, such as latency reports and
        // deletions, before automatic start is switched back on.
        EXPECT_TRUE (KestraTest::flushMessages());
        OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
    }

    // Each block starts at sample i * blockSize, so the 441 Hz sine (100 samples per cycle at 44.1
    // kHz) runs on without a break across blocks.
    static void runBlocks (TestModuleNode& node, int count, int blockSize, double amplitude = 0.1)
    {
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
        {
            auto block = KestraTest::makeSineBlock (2, blockSize, i * blockSize, 441.0, 44100.0, amplitude);
            node.processBlock (block, midi);
        }
    }

    // Runs one more sine block from phase 0 and returns the peak of channel 0. With amplitude 0,
    // any nonzero result is something the node held from before.
    static double outputPeak (TestModuleNode& node, int blockSize, double amplitude)
    {
        auto block = KestraTest::makeSineBlock (2, blockSize, 0, 441.0, 44100.0, amplitude);
        juce::MidiBuffer midi;
        node.processBlock (block, midi);
        return block.getMagnitude (0, 0, blockSize);
    }
};
} // namespace

TEST_F (OversampledNodeTest, OversamplingModulesGetTheirParametersWhereTheNodeListsThem)
{
    // Lists the parameter ids expected first, in order, and the oversampling choice strings; an
    // empty list marks a module without oversampling.
    struct Case
    {
        const char* typeId;
        juce::StringArray firstIds;
        juce::StringArray valueStrings;
    };

    const Case cases[] = {
        {ModuleTypes::compressorTypeId,
         {"gainReduction", "oversampling", "enable_oversampling", "compressor/mode"},
         {"Off", "2x", "4x", "8x", "16x"}},
        {ModuleTypes::clipperTypeId,
         {"gainReduction", "oversampling", "enable_oversampling"},
         {"Off", "2x", "4x", "8x", "16x"}},
        {ModuleTypes::eqPeakTypeId, {"oversampling", "enable_oversampling"}, {"Off", "2x"}},
        {ModuleTypes::gainTypeId, {"gain/gain"}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        TestModuleNode node (c.typeId);
        const auto& parameters = node.getParameters();

        for (int i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter&> (*parameters[i]).getParameterID(),
                       c.firstIds[i]);

        // For every case the node's last parameter is device/enabled, after the module's own
        // parameters.
        EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter&> (*parameters.getLast()).getParameterID(),
                   "device/enabled");

        if (c.valueStrings.isEmpty())
        {
            EXPECT_EQ (node.getOversamplingParameter(), nullptr);
            EXPECT_EQ (node.getOversamplingEnableParameter(), nullptr);
            EXPECT_EQ (node.getOversamplingSwitcher(), nullptr);
            continue;
        }

        ASSERT_NE (node.getOversamplingSwitcher(), nullptr);
        EXPECT_EQ (node.getOversamplingParameter()->getAllValueStrings(), c.valueStrings);
        // The switcher is built for exactly as many channels as the node requires.
        EXPECT_EQ (node.getOversamplingSwitcher()->getNumChannels(), node.getRequiredChannels());
        // The factor is kept out of presets while its enable is kept in them.
        EXPECT_FALSE (node.isPresetParameter ("oversampling"));
        EXPECT_TRUE (node.isPresetParameter ("enable_oversampling"));
    }
}

TEST_F (OversampledNodeTest, AClipperAtFourTimesRunsItsOwnModuleRaisedAndClipsAtTheBaseRate)
{
    TestModuleNode node (ModuleTypes::clipperTypeId);
    setStages (node, 2);
    setPlain (node, "clipper/Ceiling/ceiling", -6.0f);
    node.prepareToPlay (44100.0, 256);

    // At stages 2 the processor runs at 4 × 44100 = 176400 Hz on blocks of 4 × 256 = 1024 samples,
    // with a module separate from the node's own.
    const auto current = node.getCurrentOversamplingProcessor();
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getFactor(), 4);
    EXPECT_EQ (current->getModuleRate(), 4 * 44100.0);
    EXPECT_EQ (current->getModuleBlockSize(), 4 * 256);
    EXPECT_NE (current->getModule(), node.getModule());

    runBlocks (node, 20, 256, 0.9);
    // The oversampled path overshoots; the node's own module clips it at the base rate.
    EXPECT_LE (outputPeak (node, 256, 0.9), std::pow (10.0, -6.0 / 20.0) + 1e-12);
}

// A new prepare starts from silence, at the same settings too: neither the module that is heard
// (its filters, detectors and delay lines) nor the oversampling filters keep what came before.
TEST_F (OversampledNodeTest, ANewPrepareStartsFromSilence)
{
    for (const auto* typeId :
         {ModuleTypes::eqLowCutTypeId, ModuleTypes::limiterV2TypeId, ModuleTypes::compressorTypeId})
    {
        // Stages 0 is the pass-through setting and 2 is 4x, so the node is tested both without and
        // with oversampling filters.
        for (const auto stages : {0, 2})
        {
            SCOPED_TRACE (juce::String (typeId) + " at stages " + juce::String (stages));
            TestModuleNode node (typeId);
            setStages (node, stages);
            node.prepareToPlay (44100.0, 256);
            runBlocks (node, 20, 256, 0.9);

            node.releaseResources();
            node.prepareToPlay (44100.0, 256);
            // Zero in must give exactly zero out, so any tail left from the 0.9 run fails the
            // test.
            EXPECT_EQ (outputPeak (node, 256, 0.0), 0.0);
        }
    }
}

TEST_F (OversampledNodeTest, ModuleParameterChangesReachTheModuleThatIsHeard)
{
    TestModuleNode node (ModuleTypes::compressorTypeId);
    // Stages 3 is 8x.
    setStages (node, 3);
    node.prepareToPlay (44100.0, 256);
    runBlocks (node, 10, 256);
    // With default settings the quiet 0.1 sine should pass at about unity; this peak is the
    // reference for the later gains.
    const auto unity = outputPeak (node, 256, 0.1);
    EXPECT_NEAR (unity, 0.1, 0.005);

    // At 8x: handed to the current processor's module at the next block.
    setPlain (node, "compressor/outputGain", 6.0f);
    runBlocks (node, 10, 256);
    // +6 dB is 10^(6/20), about 1.995, so the peak roughly doubles.
    EXPECT_NEAR (outputPeak (node, 256, 0.1), unity * 2.0, 0.01);

    // During a switch to 2x both the heard and the incoming module follow.
    setStages (node, 1);
    // Builds the 2x processor; the next block picks it up and begins the switch.
    node.getOversamplingSwitcher()->getUpdaterThread().runPass();
    runBlocks (node, 1, 256);
    ASSERT_TRUE (node.getOversamplingSwitcher()->isSwitching());
    setPlain (node, "compressor/outputGain", -6.0f);
    runBlocks (node, 1, 256);
    EXPECT_TRUE (node.getOversamplingSwitcher()->isSwitching());
    // Ten more blocks, 2560 samples, let the switch finish.
    runBlocks (node, 10, 256);

    ASSERT_FALSE (node.getOversamplingSwitcher()->isSwitching());
    EXPECT_EQ (node.getCurrentOversamplingProcessor()->getFactor(), 2);
    // -6 dB is about 0.501, so the peak roughly halves from unity.
    EXPECT_NEAR (outputPeak (node, 256, 0.1), unity * 0.5, 0.005);
}

TEST_F (OversampledNodeTest, TheCompressorsGainReductionIsReadOverTheOversampledBlock)
{
    TestModuleNode node (ModuleTypes::compressorTypeId);
    setStages (node, 2);
    // A -40 dB threshold at ratio 20 makes the 0.5 sine compress hard.
    setPlain (node, "compressor/threshold", -40.0f);
    setPlain (node, "compressor/ratio", 20.0f);
    node.prepareToPlay (44100.0, 256);
    ASSERT_NE (node.getGainReductionMeter(), nullptr);
    // Records what the node pushes to its gain reduction meter.
    FakeMeter meter (*node.getGainReductionMeter());

    runBlocks (node, 20, 256, 0.5);
    EXPECT_GT (meter.pushes, 0);
    // Each push carries one value, although the module ran on 4 × 256 samples per block.
    ASSERT_EQ (meter.lastBlock.size(), 1u);
    EXPECT_LT (meter.lastBlock[0], 0.2);
    EXPECT_GT (node.getGainReductionParameter()->getValue(), 0.8f);
}

TEST_F (OversampledNodeTest, TheReportedLatencyIsTheDelayMeasuredThroughTheNode)
{
    struct Module
    {
        const char* typeId;
        const char* lookaheadId;
        float lookahead;
    };

    // Every module at both rates, 2x to 16x, and both filter types: 2 × 4 × 2 = 16 cases per
    // module, 48 in all.
    for (const auto& module : {Module{ModuleTypes::clipperTypeId, nullptr, 0.0f},
                               Module{ModuleTypes::compressorTypeId, "compressor/lookahead", 5.0f},
                               Module{ModuleTypes::limiterV2TypeId, "limiterV2/lookahead", 0.0f}})
        for (const auto rate : {44100.0, 48000.0})
            for (int stages = 1; stages <= 4; ++stages)
                for (const auto filter : {0, 1})
                {
                    SCOPED_TRACE (juce::String (module.typeId) + " " + juce::String (rate) + " Hz, "
                                  + juce::String (1 << stages) + "x, filter " + juce::String (filter));
                    TestModuleNode node (module.typeId);
                    setStages (node, stages);
                    // Set before prepare, so the processor that prepare builds uses this filter,
                    // as the assertion below checks.
                    node.getOversamplingSwitcher()->setFilterType (filter);

                    if (module.lookaheadId != nullptr)
                        setPlain (node, module.lookaheadId, module.lookahead);

                    node.prepareToPlay (rate, 512);
                    ASSERT_EQ (node.getCurrentOversamplingProcessor()->getFilterType(), filter);
                    // The delay measured from the sine's phase must match the reported latency
                    // within a tenth of a sample.
                    EXPECT_NEAR (measureDelay (node, rate, 512), (double) node.getLatencySamples(), 0.1);
                }
}

TEST_F (OversampledNodeTest, SteadySixteenTimesAndAWholeSwitchWithParameterChangesAllocateNothing)
{
    TestModuleNode node (ModuleTypes::clipperTypeId);
    setStages (node, 4);
    node.prepareToPlay (44100.0, 256);
    runBlocks (node, 2, 256);

    juce::AudioBuffer<double> block (2, 256);
    juce::MidiBuffer midi;
    auto* ceiling = dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById ("clipper/Ceiling/ceiling"));
    ASSERT_NE (ceiling, nullptr);

    // Each block is an impulse of 0.5 on channel 0, and the ceiling flips between -3 and -6 dB, so
    // every counted block carries a parameter change.
    auto run = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            block.clear();
            block.setSample (0, 0, 0.5);
            ceiling->setValueNotifyingHost (ceiling->convertTo0to1 (i % 2 == 0 ? -3.0f : -6.0f));
            node.processBlock (block, midi);
        }
    };

    {
        const KestraTest::AllocationCounter counter;
        run (20);
        EXPECT_EQ (counter.getCount(), 0);
    }

    // The 4x processor is built here, outside both counted sections, so the second count covers
    // only the pickup and the crossfade.
    setStages (node, 2);
    node.getOversamplingSwitcher()->getUpdaterThread().runPass();

    {
        const KestraTest::AllocationCounter counter;
        run (20);
        EXPECT_EQ (counter.getCount(), 0);
    }

    // Twenty blocks (5120 samples) finish the switch. The replaced processor is still alive after
    // it, since a later updater pass releases it.
    EXPECT_EQ (node.getCurrentOversamplingProcessor()->getFactor(), 4);
    EXPECT_FALSE (node.getOversamplingSwitcher()->isSwitching());
    EXPECT_GT (node.getOversamplingSwitcher()->getNumLiveProcessors(), 1);
}
