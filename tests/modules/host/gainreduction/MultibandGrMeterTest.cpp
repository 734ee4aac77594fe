/*
 * Tests the multiband gain-reduction meter a vott node carries. It publishes one plot source per
 * band on the rack's canvas, under an identifier built from the node's UUID and a band key. The
 * first test follows those sources through placement in a row, a change of UUID, a compressor's
 * keyed outputs and removal from the row. The other tests work on the processor directly: band
 * labels taken from output names, band gains clamped before they are stored and pushed, a push
 * made while a meter is busy, and a node with no rack behind it.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::FakeMeter;
using KestraTest::GraphRack;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::GainReductionPlotSource;
using Tessavon::FxRack::MultibandGrMeterProcessor;

// Four no-break spaces; every source name checked below is this prefix followed by the band label.
const juce::String noBreakSpaces = juce::String::repeatedString (juce::String::charToString (0x00a0), 4);

// Looks a band's source up on the canvas by the identifier the processor derives from a node id
// and a key. A null result means nothing is published under that identity, which the checks after
// the UUID change and the removal rely on.
GainReductionPlotSource* bandSource (GraphRack& rack, const juce::Uuid& nodeId, int key)
{
    return rack.canvas->findObject<GainReductionPlotSource> (MultibandGrMeterProcessor::identifierFor (nodeId, key));
}

TEST (MultibandGrMeter, PublishesEveryBandUnderTheNodesIdentity)
{
    GraphRack rack (true);
    auto& row = rack.addRow ("Row 1");
    row.add (ModuleTypes::gainTypeId);
    auto& vott = row.add (ModuleTypes::vottTypeId);
    auto* meter = vott.getMultibandGrMeter();
    ASSERT_NE (meter, nullptr);
    EXPECT_NE (vott.getGainReductionParameter(), nullptr);

    // Built before the row placed it: the keys follow once the row refreshes them.
    EXPECT_EQ (bandSource (rack, vott.getUuid(), 3)->slotIndex, std::numeric_limits<int>::max());
    // Once refreshed, the sources take the row's position: row 0, slot 1, because the gain module
    // was added first and holds slot 0.
    meter->refreshSourceNames();

    struct Band
    {
        int key;
        const char* label;
    };

    for (const auto& band : {Band{3, "low"}, Band{4, "mid"}, Band{5, "high"}})
    {
        auto* source = bandSource (rack, vott.getUuid(), band.key);
        ASSERT_NE (source, nullptr) << band.key;
        EXPECT_EQ (source->getName(), noBreakSpaces + band.label);
        // The stored band key is one above the lookup key: key 3 is stored as 4.
        EXPECT_EQ (source->bandKey, band.key + 1);
        EXPECT_EQ (source->rowIndex, 0);
        EXPECT_EQ (source->slotIndex, 1);
        EXPECT_EQ (source->owner, &vott);
        EXPECT_EQ (meter->getMeter (band.key)->getNumChannels(), 1);
    }

    // A new identity moves every band.
    const auto before = vott.getUuid();
    // Every band's source must move from the old UUID to the new one, with nothing left under the
    // old identity.
    vott.setUuid (juce::Uuid());

    for (const auto key : {3, 4, 5})
    {
        EXPECT_EQ (bandSource (rack, before, key), nullptr);
        EXPECT_NE (bandSource (rack, vott.getUuid(), key), nullptr);
    }

    // The compressor's left and right outputs have no channel: keyed by their position.
    auto& compressor = row.add (ModuleTypes::compressorTypeId);
    // The compressor's two outputs are looked up by their position, 1 and 2, instead of by a
    // channel.
    EXPECT_EQ (bandSource (rack, compressor.getUuid(), 1)->getName(), noBreakSpaces + "left");
    EXPECT_EQ (bandSource (rack, compressor.getUuid(), 2)->getName(), noBreakSpaces + "right");

    // Leaving withdraws them.
    const auto vottId = vott.getUuid();
    // Removing the node from the row takes its sources off the canvas.
    row.remove (vott);
    EXPECT_EQ (bandSource (rack, vottId, 3), nullptr);
}

TEST (MultibandGrMeter, LabelsBandOutputs)
{
    struct Case
    {
        const char* name;
        const char* label;
    };

    // The prefix is stripped; "band" followed by digits becomes "Band N", with any number of
    // digits. A bare "band" stays lower case, a name without the prefix comes back unchanged, and
    // the prefix alone gives an empty label.
    for (const auto& c : {Case{"gainReduction_band3", "Band 3"}, Case{"gainReduction_band12", "Band 12"},
                          Case{"gainReduction_low", "low"}, Case{"gainReduction_band", "band"}, Case{"mid", "mid"},
                          Case{"gainReduction_", ""}})
        EXPECT_EQ (MultibandGrMeterProcessor::bandLabel (c.name), c.label) << c.name;
}

TEST (MultibandGrMeter, ClampsBandGainsAndFeedsTheMeters)
{
    GraphRack rack (true);
    auto& vott = rack.addRow ("Row 1").add (ModuleTypes::vottTypeId);
    auto& meter = *vott.getMultibandGrMeter();
    // Records what band 3's meter is given, so each stored gain can be compared with the block it
    // receives.
    FakeMeter low (*meter.getMeter (3));

    struct Case
    {
        double gain;
        float stored;
    };

    // Gains are clamped to 0..1: 1.5 is stored and pushed as 1.0, -0.2 as 0.0, and 0.5 unchanged.
    // Each push is a one-sample block holding the stored value.
    for (const auto& c : {Case{1.5, 1.0f}, Case{-0.2, 0.0f}, Case{0.5, 0.5f}})
    {
        meter.setBandValue (3, c.gain);
        EXPECT_EQ (meter.getBandGain (3), c.stored);
        EXPECT_EQ (low.lastBlock, std::vector<double> (1, (double) c.stored));
    }

    // Keys without a band are ignored; only 0..63 are stored.
    meter.setBandValue (9, 0.1);
    // Key 9 has no band, so its read returns the default 1.0. Key 64 lies outside the stored 0..63
    // and also reads 1.0.
    EXPECT_EQ (meter.getBandGain (9), 1.0f);
    EXPECT_EQ (meter.getBandGain (64), 1.0f);

    // A busy meter skips the value.
    struct PushDuringAnnouncement : public QZ::Meters::Processor::Listener
    {
        // Runs while setNumChannels is still announcing on this thread. Joining here makes the
        // other thread's push happen during the announcement, not after it. The checks below show
        // that the gain 0.25 is still stored, but no block reaches the listener.
        void numChannelsChanged (int) override
        {
            std::thread audio ([this] { meter->setBandValue (3, 0.25); });
            audio.join();
        }

        void newBlock (const juce::AudioBuffer<double>&) override { ++blocks; }
        void newBlock (const juce::AudioBuffer<float>&) override {}

        MultibandGrMeterProcessor* meter = nullptr;
        int blocks = 0;
    } busy;

    busy.meter = &meter;
    meter.getMeter (3)->addListener (&busy);
    meter.getMeter (3)->setNumChannels (1);
    EXPECT_EQ (busy.blocks, 0);
    EXPECT_EQ (meter.getBandGain (3), 0.25f);
    meter.getMeter (3)->removeListener (&busy);

    // Eight pushes alternating between bands 4 and 5 must not allocate.
    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 8; ++i)
        meter.setBandValue (4 + i % 2, 0.1 * i);

    EXPECT_EQ (counter.getCount(), 0);
}

TEST (MultibandGrMeter, TheNodeFeedsItsBandsFromTheModule)
{
    // Built without a rack, so the node has no design state to publish sources into.
    TestModuleNode vott (ModuleTypes::vottTypeId);
    auto* meter = vott.getMultibandGrMeter();
    ASSERT_NE (meter, nullptr);
    FakeMeter high (*meter->getMeter (5));
    vott.prepareToPlay (48000.0, 256);

    auto block = KestraTest::makeSineBlock (2, 256, 0, 1000.0, 48000.0, 0.9);
    juce::MidiBuffer midi;
    vott.processBlock (block, midi);
    // One processed block gives exactly one push to the high band's meter.
    EXPECT_EQ (high.pushes, 1);

    // Without a design state the bands have meters and gains but no sources.
    EXPECT_EQ (meter->getHolder (5), nullptr);
}
} // namespace
