#include "ModuleTestHost.h"
#include "TestSignals.h"

#include "common/ModuleTypeVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace ModuleSettleTests
{
using namespace Tessavon;

struct Case
{
    const char* typeId;
    std::vector<std::pair<const char*, float>> changes; // plain values

    // The module's prepare fades in on its own: its twin lets that run out over silence, as the
    // other modules' twins could not (their upward dynamics keep moving in silence).
    bool fadesInAfterPrepare = false;
};

const std::vector<Case>& cases()
{
    namespace T = ModuleTypes;
    static const std::vector<Case> all = {
        {T::gainTypeId, {{"gain/gain", 12.0f}}},
        {T::clipperTypeId, {{"clipper/Push/push", 12.0f}}},
        {T::compressorTypeId,
         {{"compressor/inputGain", 6.0f},
          {"compressor/outputGain", 6.0f},
          {"compressor/threshold", -20.0f},
          {"compressor/knee", 6.0f},
          {"compressor/ratio", 8.0f},
          {"compressor/mix", 60.0f},
          {"compressor/stereoLink", 50.0f}}},
        {T::channelEqTypeId,
         {{"channelEq/highpassPower", 1.0f},
          {"channelEq/highpass", 80.0f},
          {"channelEq/lowShelfHz", 120.0f},
          {"channelEq/lowShelfGain", 6.0f},
          {"channelEq/lowMidGain", -6.0f},
          {"channelEq/highMidGain", 6.0f},
          {"channelEq/highShelfHz", 3000.0f},
          {"channelEq/highShelfGain", -6.0f}}},
        {T::eqPeakTypeId, {{"eqPeak/frequency", 2000.0f}, {"eqPeak/gain", 9.0f}, {"eqPeak/q", 2.0f}}},
        {T::eqLowCutTypeId, {{"eqLowCut/frequency", 300.0f}, {"eqLowCut/q", 1.2f}}},
        {T::eqBandPassTypeId, {{"eqBandPass/frequency", 1500.0f}, {"eqBandPass/q", 2.0f}}, true},
        {T::eqLowShelfTypeId, {{"eqLowShelf/frequency", 150.0f}, {"eqLowShelf/gain", 6.0f}}},
        {T::eqHighShelfTypeId, {{"eqHighShelf/frequency", 6000.0f}, {"eqHighShelf/gain", -6.0f}}},
        {T::filterTypeId, {{"filter/frequency", 800.0f}, {"filter/resonance", 40.0f}, {"filter/gain", 6.0f}}},
        {T::limiterV2TypeId, {{"limiterV2/inputGain", 6.0f}, {"limiterV2/ceiling", -6.0f}}, true},
        {T::saturatorMk2TypeId,
         {{"saturatorMk2/inputStage/drive", 12.0f},
          {"saturatorMk2/outputStage/output", -6.0f},
          {"saturatorMk2/mixStage/mix", 50.0f},
          {"saturatorMk2/lowHighShelf/peqLowFrequency", 400.0f},
          {"saturatorMk2/lowHighShelf/peqLowGain", 6.0f}}},
        {T::sendTypeId, {{"gain/gain", -12.0f}}},
        {T::vottTypeId,
         {{"vott/frequencyLow", 200.0f},
          {"vott/frequencyHigh", 3000.0f},
          {"vott/amount", 50.0f},
          {"vott/lowInputGain", 6.0f},
          {"vott/midOutputGain", -6.0f}}},
    };
    return all;
}

/** Noise on the first two channels of a block for the host's module; the rest cleared. */
juce::AudioBuffer<double> noiseBlock (const KestraTest::ModuleTestHost& host, int seed)
{
    auto block = host.makeBuffer (512);

    for (int ch = 0; ch < juce::jmin (2, block.getNumChannels()); ++ch)
    {
        const auto samples = KestraTest::noise (512, seed + ch);

        for (int i = 0; i < 512; ++i)
            block.setSample (ch, i, 0.3 * samples[(size_t) i]);
    }

    return block;
}

/** Runs the same block through both hosts; the first sample where they differ by more than the
    tolerance, or -1. */
int firstDifference (KestraTest::ModuleTestHost& a, KestraTest::ModuleTestHost& b, int seed, double tolerance)
{
    auto x = noiseBlock (a, seed), y = noiseBlock (b, seed);
    a.process (x);
    b.process (y);

    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < juce::jmin (2, x.getNumChannels()); ++ch)
            if (std::abs (x.getSample (ch, i) - y.getSample (ch, i)) > tolerance)
                return i;

    return -1;
}

// After a change, settle ends every parameter ramp and blend at the values set: from the first
// sample the module plays what a twin plays that was prepared at those values, as a node prepares
// its module. Settle keeps the audio history: without a change it alters nothing.
TEST (ModuleSettle, EndsEveryRampAtTheValuesSetAndKeepsTheHistory)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.typeId);

        KestraTest::ModuleTestHost settled (c.typeId), twin (c.typeId);
        ASSERT_TRUE (settled.hasModule() && twin.hasModule());

        for (const auto& [id, value] : c.changes)
        {
            const auto index = settled.parameterIndex (id);
            ASSERT_GE (index, 0) << id;
            settled.setParameter (index, value);
            twin.setParameter (index, value);
            twin.module().setParameter (index, value);
        }

        settled.settle();
        twin.prepare (48000.0, 512);
        auto silence = twin.makeBuffer (512);

        for (int block = 0; c.fadesInAfterPrepare && block < 48; ++block)
        {
            silence.clear();
            twin.process (silence);
        }

        // A glide that approaches its target step by step (the band-pass normalisation) ends
        // within rounding of it over the silence.
        EXPECT_EQ (firstDifference (settled, twin, 1, 1.0e-12), -1) << "after the change";

        // The same history, and a settle with nothing to settle on one of them.
        settled.settle();
        EXPECT_EQ (firstDifference (settled, twin, 3, 1.0e-12), -1) << "with a history";
    }
}
} // namespace ModuleSettleTests
