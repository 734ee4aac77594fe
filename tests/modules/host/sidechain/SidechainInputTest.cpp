/*
 * Tests SidechainInput, which selects one side-chain source for a module and writes it into
 * channels 2 and 3 of the module's block, delayed so it lines up with the module. A source is
 * either the host's external bus or a send placed before the module in the rack. Each test builds
 * a GraphRack of rows and modules, rebuilds the inputs' source maps and selects a source by uuid.
 * It then checks the map, what fillSidechainChannels writes, the fades when a send goes inactive,
 * and how a pending selection is settled by a send's restored state. Other tests cover the delay
 * derived from row latencies, and that filling neither allocates nor waits on locks held by other
 * threads. The last test checks how rows are grouped into stages.
 */
#include "modules/host/sidechain/SidechainInput.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/node/RackTraversal.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace
{
namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::GraphRack;
using KestraTest::GraphRow;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::SidechainInput;

constexpr double sampleRate = 44100.0;
// 441 samples at 44.1 kHz is 10 ms, so a 20 ms fade spans exactly two blocks, 882 samples.
constexpr int blockSize = 441;

SidechainInput& inputOf (Tessavon::FxRack::FxModuleProcessor& node)
{
    auto* input = node.getSidechainInput();
    // Records a failure when the node has no input.
    EXPECT_NE (input, nullptr);
    return *input;
}

// Lists each map entry's source name, or "none" for an entry without a source. Sorting
// case-insensitively gives "Ext. Sidechain", "none", "S1", so comparisons do not depend on map
// order.
juce::StringArray sourceNames (const SidechainInput& input)
{
    juce::StringArray names;

    for (const auto& [id, source] : input.getSources())
        names.add (source != nullptr ? source->getSourceName() : "none");

    names.sort (true);
    return names;
}

/** Writes a constant into a send's buffer, as the send module would. */
void feedSend (Tessavon::extdsp_Send& send, double left, double right, int numSamples = blockSize)
{
    juce::AudioBuffer<double> block (4, numSamples);
    block.clear();
    // The send copies channels 2 and 3 of a module block, so the constants go there and channels 0
    // and 1 stay zero.
    juce::FloatVectorOperations::fill (block.getWritePointer (2), left, numSamples);
    juce::FloatVectorOperations::fill (block.getWritePointer (3), right, numSamples);
    juce::MidiBuffer midi;
    send.processBlock (block, midi);
}

/** A module block whose side-chain channels hold a marker. */
juce::AudioBuffer<double> moduleBlock (int numSamples = blockSize, double marker = 9.0)
{
    juce::AudioBuffer<double> block (4, numSamples);
    block.clear();

    // The marker (9.0 by default) fills every channel. An untouched side-chain channel then reads
    // 9.0, a cleared one reads 0, and a filled one reads the source's value.
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), marker, numSamples);

    return block;
}

float delayParameterSamples (SidechainInput& input)
{
    auto* parameter =
        dynamic_cast<juce::RangedAudioParameter*> (input.getDelayNode().getNode()->getParameterById ("delaySamples"));
    // Maps the delay node's normalized "delaySamples" value back to samples through the
    // parameter's own range.
    return parameter->convertFrom0to1 (parameter->getValue());
}

TEST (SidechainInput, ListsTheHostBusAndTheSendsBeforeTheModule)
{
    GraphRack rack;
    auto& first = rack.addRow ("Row 1");
    auto& opening = first.add (ModuleTypes::compressorTypeId);
    first.add (ModuleTypes::sendTypeId).getSend()->setSendName ("S1");
    auto& second = rack.addRow ("Row 2", 1);
    second.add (ModuleTypes::sendTypeId).getSend()->setSendName ("S2");
    auto& middle = second.add (ModuleTypes::compressorTypeId);
    second.add (ModuleTypes::sendTypeId).getSend()->setSendName ("S3");
    auto& outside = rack.addRow ("Row 3", 7);
    outside.add (ModuleTypes::sendTypeId).getSend()->setSendName ("S4");
    auto& last = rack.addRow ("Row 4").add (ModuleTypes::compressorTypeId);

    rack.rebuildSidechainInputs();
    // Without a host bus, the only entry is the sourceless "none".
    EXPECT_EQ (sourceNames (inputOf (opening)), juce::StringArray ("none"));

    rack.setHostSidechain (blockSize);
    rack.rebuildSidechainInputs();
    EXPECT_EQ (sourceNames (inputOf (opening)), (juce::StringArray{"Ext. Sidechain", "none"}));
    // The middle module sees S1 from an earlier row and S2, which comes before it in its own row.
    // It does not see S3, which comes after it.
    EXPECT_EQ (sourceNames (inputOf (middle)), (juce::StringArray{"Ext. Sidechain", "none", "S1", "S2"}));
    EXPECT_EQ (sourceNames (inputOf (last)), (juce::StringArray{"Ext. Sidechain", "none", "S1", "S2", "S3", "S4"}));
    // The host bus is keyed by the fixed externalSidechainSourceId.
    EXPECT_EQ (inputOf (last).getSources().count (QZ::externalSidechainSourceId), 1u);
}

class Selection : public SidechainInput::Listener
{
public:
    void selectedSourceChanged (const Tessavon::FxRack::SidechainSourceEntry& entry) override
    {
        ids.add (entry.id.toString());
    }

    // Counts source-map notifications, including the replay that addListener sends.
    void sourcesChanged (const Tessavon::FxRack::SidechainSourceMap&) override { ++rebuilds; }

    juce::StringArray ids;
    int rebuilds = 0;
};

TEST (SidechainInput, FillsTheSelectedSourceAndClearsWithoutOne)
{
    GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& row = rack.addRow ("Row 1");
    auto& node = row.add (ModuleTypes::compressorTypeId);
    auto& input = inputOf (node);
    Selection listener;
    input.addListener (&listener);
    // The count is 1 before any explicit rebuild because adding a listener replays the current
    // sources.
    EXPECT_EQ (listener.rebuilds, 1); // told at once
    rack.rebuildSidechainInputs();
    EXPECT_EQ (listener.rebuilds, 2);
    node.prepareToPlay (sampleRate, blockSize);

    auto host = moduleBlock (blockSize, 0.0);
    juce::FloatVectorOperations::fill (host.getWritePointer (0), 0.5, blockSize);
    juce::FloatVectorOperations::fill (host.getWritePointer (1), -0.25, blockSize);
    // The host block's channels 0 and 1 become the host bus's two channels; they come out later as
    // 0.5 and -0.25 on channels 2 and 3.
    rack.hostSidechain->writeHostChannels (host);

    // Nothing selected: both side-chain channels cleared, the others untouched.
    auto block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_EQ (block.getMagnitude (2, 0, blockSize), 0.0);
    EXPECT_EQ (block.getMagnitude (3, 0, blockSize), 0.0);
    // Channel 1 still holds the marker, so only the side-chain channels were touched.
    EXPECT_EQ (block.getSample (1, 3), 9.0);

    input.selectSource (QZ::externalSidechainSourceId);
    EXPECT_EQ (listener.ids[listener.ids.size() - 1], QZ::externalSidechainSourceId.toString());
    block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_EQ (block.getSample (2, 100), 0.5);
    EXPECT_EQ (block.getSample (3, 100), -0.25);

    // Busy, not prepared, or while the front prepares: the block stays as it came.
    rack.frontPreparing = true;
    block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_EQ (block.getSample (2, 0), 9.0);
    rack.frontPreparing = false;

    // An input built directly on the node for channels 2 and 3 and never prepared writes nothing,
    // even with a source selected.
    Tessavon::FxRack::SidechainInput unprepared (node, {2, 3});
    unprepared.rebuildSourceMap();
    unprepared.selectSource (QZ::externalSidechainSourceId);
    block = moduleBlock();
    unprepared.fillSidechainChannels (block);
    EXPECT_EQ (block.getSample (3, 0), 9.0);

    class FillElsewhere : public SidechainInput::Listener
    {
    public:
        explicit FillElsewhere (SidechainInput& in)
            : input (in)
        {
        }

        // The fill runs on another thread while the rebuild is still notifying. The join returns
        // only because the fill gives up instead of waiting for the lock the rebuild holds.
        void sourcesChanged (const Tessavon::FxRack::SidechainSourceMap&) override
        {
            // The rebuild holds the source lock while it tells its listeners.
            busyBlock = moduleBlock();
            std::thread audio ([this] { input.fillSidechainChannels (busyBlock); });
            audio.join();
        }

        SidechainInput& input;
        // Starts at the marker so an unchanged block reads 9.0.
        juce::AudioBuffer<double> busyBlock = moduleBlock();
    } busy (input);

    input.addListener (&busy);
    input.rebuildSourceMap();
    input.removeListener (&busy);
    EXPECT_EQ (busy.busyBlock.getSample (2, 0), 9.0);

    input.removeListener (&listener);
}

TEST (SidechainInput, ANewListenerHearsTheSourcesAndTheSelectionAtOnceAndTheSelectionIsReadWithoutWaiting)
{
    GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& node = rack.addRow ("Row 1").add (ModuleTypes::compressorTypeId);
    auto& input = inputOf (node);
    rack.rebuildSidechainInputs();
    input.selectSource (QZ::externalSidechainSourceId);
    // Returns the selected entry's source, here the host bus itself.
    EXPECT_EQ (input.getSelectedSourceIfAvailable(), rack.hostSidechain.get());

    class Replay : public SidechainInput::Listener
    {
    public:
        void sourcesChanged (const Tessavon::FxRack::SidechainSourceMap& sources) override
        {
            events.add ("sources " + juce::String ((int) sources.size()));
        }

        void selectedSourceChanged (const Tessavon::FxRack::SidechainSourceEntry& entry) override
        {
            events.add ("selected " + entry.id.toString() + (entry.source != nullptr ? " live" : " empty"));
        }

        juce::StringArray events;
    } replay;

    // A null listener is accepted and receives nothing.
    input.addListener (nullptr);
    input.addListener (&replay);
    input.addListener (&replay); // registered once, told again
    const auto selected = "selected " + QZ::externalSidechainSourceId.toString() + " live";
    // Each add replays the two entries, "none" and the host bus, and then the selection. "live"
    // means the entry has a source.
    EXPECT_EQ (replay.events, (juce::StringArray{"sources 2", selected, "sources 2", selected}));

    replay.events.clear();
    input.selectSource (juce::Uuid::null());
    // Selecting the null id notifies an entry without a source.
    EXPECT_EQ (replay.events, juce::StringArray ("selected " + juce::Uuid::null().toString() + " empty"));
    EXPECT_EQ (input.getSelectedSourceIfAvailable(), nullptr);
    input.removeListener (&replay);

    // While another thread holds the map (a restore telling its listeners), the read gives null at once.
    input.selectSource (QZ::externalSidechainSourceId);

    KestraTest::SourceMapHolder holding;

    input.addListener (&holding);
    std::thread restore ([&input] { input.rebuildSourceMap(); });
    // The test waits up to 5 s for the signal that the rebuild on the other thread is inside its
    // listener callback. It releases the rebuild only after the read.
    ASSERT_TRUE (holding.inside.wait (5000));
    EXPECT_EQ (input.getSelectedSourceIfAvailable(), nullptr);
    holding.release.signal();
    restore.join();
    input.removeListener (&holding);
    // Once the rebuild has finished, the read finds the host bus again.
    EXPECT_EQ (input.getSelectedSourceIfAvailable(), rack.hostSidechain.get());
}

TEST (SidechainInput, AMonoNodeSilencesTheRightChannelAndAOneChannelSourceIsDuplicated)
{
    struct OneChannelBus : public QZ::SidechainInputBuffer
    {
        explicit OneChannelBus (int numSamples)
            : SidechainInputBuffer (numSamples, 0, 0)
        {
            buffer.setSize (1, numSamples);
            // The bus has one channel, filled with 0.75 over its 64 samples.
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.75, numSamples);
        }
    };

    GraphRack rack;
    rack.hostSidechain = std::make_unique<OneChannelBus> (64);
    auto& row = rack.addRow ("Row 1");

    Tessavon::FxRack::FxModuleProcessor::ModuleHostCallbacks mono;
    mono.isMono = [] { return true; };
    TestModuleNode monoNode (ModuleTypes::compressorTypeId, mono, &row, &rack);
    auto& stereoNode = row.add (ModuleTypes::compressorTypeId);

    for (auto* node : {&monoNode, &stereoNode})
    {
        node->prepareToPlay (sampleRate, 64);
        inputOf (*node).rebuildSourceMap();
        inputOf (*node).selectSource (QZ::externalSidechainSourceId);
    }

    auto block = moduleBlock (64);
    inputOf (stereoNode).fillSidechainChannels (block);
    EXPECT_EQ (block.getSample (2, 10), 0.75);
    // For a stereo node, the single source channel is written to both side-chain channels.
    EXPECT_EQ (block.getSample (3, 10), 0.75);

    block = moduleBlock (64);
    inputOf (monoNode).fillSidechainChannels (block);
    EXPECT_EQ (block.getSample (2, 10), 0.75);
    // For a mono node, only channel 2 gets the source and channel 3 is cleared.
    EXPECT_EQ (block.getMagnitude (3, 0, 64), 0.0);

    // A block longer than the source holds: what the source has, then silence.
    auto longBlock = moduleBlock (100);
    inputOf (stereoNode).fillSidechainChannels (longBlock);
    EXPECT_EQ (longBlock.getSample (2, 63), 0.75);
    // The source holds 64 samples, so samples 0 to 63 get 0.75 and the remaining 36 are silent.
    EXPECT_EQ (longBlock.getMagnitude (2, 64, 36), 0.0);
}

TEST (SidechainInput, ASendThatStopsFadesOutOverTwentyMillisecondsAndBackIn)
{
    GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& sending = rack.addRow ("Row 1").add (ModuleTypes::sendTypeId);
    auto& node = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    auto* send = sending.getSend();
    rack.rebuildSidechainInputs();
    sending.prepareToPlay (sampleRate, blockSize);
    node.prepareToPlay (sampleRate, blockSize);

    auto& input = inputOf (node);
    input.selectSource (send->getSourceId());
    ASSERT_EQ (input.getCurrentSourceId(), send->getSourceId());

    // Switch the sending node off until its bypass has settled.
    sending.setEnabled (false);
    juce::MidiBuffer midi;

    // Disabling takes effect over a few blocks; at most 20 are processed until the send reports
    // inactive.
    for (int i = 0; i < 20 && !send->isInactive(); ++i)
    {
        juce::AudioBuffer<double> stereo (2, blockSize);
        stereo.clear();
        sending.processBlock (stereo, midi);
    }

    ASSERT_TRUE (send->isInactive());

    // 882 samples of fade at 44.1 kHz: two blocks of 441, then silence.
    feedSend (*send, 1.0, 1.0);
    auto block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_DOUBLE_EQ (block.getSample (2, 0), 1.0);
    // The gain at fade sample n is 1 - n / 882. Sample 220 gets 1 - 220/882, about 0.7506.
    EXPECT_NEAR (block.getSample (2, 220), 1.0 - 220.0 / 882.0, 1e-6);
    EXPECT_NEAR (block.getSample (3, 440), 1.0 - 440.0 / 882.0, 1e-6);

    block = moduleBlock();
    input.fillSidechainChannels (block);
    // Second block, sample 440, is fade sample 881, so the gain is 1 - 881/882 = 1/882.
    EXPECT_NEAR (block.getSample (2, 440), 1.0 / 882.0, 1e-6);

    block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_EQ (block.getMagnitude (2, 0, blockSize), 0.0);

    // Back on: the send is active in its next block and fades in.
    sending.setEnabled (true);
    juce::AudioBuffer<double> stereo (2, blockSize);
    stereo.clear();
    sending.processBlock (stereo, midi);
    // One processed block after enabling makes the send active again.
    ASSERT_FALSE (send->isInactive());
    feedSend (*send, 1.0, 1.0);

    block = moduleBlock();
    input.fillSidechainChannels (block);
    EXPECT_DOUBLE_EQ (block.getSample (2, 0), 0.0);
    // The fade-in starts at gain 0; sample 440 gets 440/882.
    EXPECT_NEAR (block.getSample (2, 441 - 1), 440.0 / 882.0, 1e-6);

    block = moduleBlock();
    input.fillSidechainChannels (block);
    block = moduleBlock();
    input.fillSidechainChannels (block);
    // The first block covered fade samples 0 to 440 and the second 441 to 881, so the third block
    // starts at full level.
    EXPECT_DOUBLE_EQ (block.getSample (2, 0), 1.0);

    // A new selection plays at once at full level.
    auto hostBlock = moduleBlock (blockSize, 0.5);
    rack.hostSidechain->writeHostChannels (hostBlock);
    input.selectSource (QZ::externalSidechainSourceId);
    block = moduleBlock();
    input.fillSidechainChannels (block);
    // Switching the selection does not fade: the host bus's 0.5 appears from sample 0.
    EXPECT_DOUBLE_EQ (block.getSample (2, 0), 0.5);
}

TEST (SidechainInput, APendingSelectionIsCompletedWhenItsSendTakesTheIdentity)
{
    GraphRack rack;
    auto& sending = rack.addRow ("Row 1").add (ModuleTypes::sendTypeId);
    auto& node = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    auto& input = inputOf (node);
    rack.rebuildSidechainInputs();

    // The saved selection names a send whose own state is restored later.
    Tessavon::extdsp_Send restored;
    juce::ValueTree selection ("sidechainInput");
    selection.setProperty ("currentSidechainInputId", restored.getSourceId().toString(), nullptr);
    // The saved id matches nothing in the map yet, so it is held as pending and the current
    // selection stays null.
    input.restoreSelection (selection);
    EXPECT_EQ (input.getPendingSourceId(), restored.getSourceId());
    EXPECT_TRUE (input.getCurrentSourceId().isNull());

    // Saved while pending: 32 zeros.
    juce::MemoryBlock block;
    node.getStateInformation (block);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    // Saving writes the current selection, which is null, not the pending id.
    EXPECT_EQ (tree.getChildWithName ("sidechainInput")["currentSidechainInputId"].toString(),
               juce::String::repeatedString ("0", 32));

    juce::MemoryBlock sendState;
    restored.getStateInformation (sendState);
    // Restoring the send to the saved identity settles the pending selection.
    sending.getSend()->setStateInformation (sendState.getData(), (int) sendState.getSize());
    EXPECT_EQ (input.getCurrentSourceId(), restored.getSourceId());
    EXPECT_TRUE (input.getPendingSourceId().isNull());

    // A send restored without an identity settles nothing (and does not rebuild for ever).
    input.selectSource (juce::Uuid());
    sending.getSend()->setStateInformation ("junk", 4);
    // The junk state gives the send a null identity, which does not settle the pending selection.
    EXPECT_FALSE (input.getPendingSourceId().isNull());
}

struct LatencyRack
{
    /** Stage 1: row A (send S, a module of 100) and row B (a module of rowBLatency); stage 2: row C
        (a module of 50, then the side-chain module M). */
    explicit LatencyRack (int rowBLatency, bool rowBFirst = false)
    {
        // The creation order of rows A and B is swapped when rowBFirst is set; the send stays in
        // row A either way.
        if (rowBFirst)
        {
            rowB = &rack.addRow ("B");
            rowA = &rack.addRow ("A", 1);
        }
        else
        {
            rowA = &rack.addRow ("A");
            rowB = &rack.addRow ("B", 1);
        }

        // The send comes before row A's 100-sample delay.
        send = rowA->add (ModuleTypes::sendTypeId).getSend();
        delay (*rowA, 100);
        delay (*rowB, rowBLatency);
        auto& rowC = rack.addRow ("C");
        delay (rowC, 50);
        module = &rowC.add (ModuleTypes::compressorTypeId);
        rack.setHostSidechain (blockSize);
        rack.rebuildSidechainInputs();
        module->prepareToPlay (sampleRate, blockSize);
    }

    static void delay (GraphRow& row, int samples)
    {
        auto& node = row.add (ModuleTypes::sampleDelayTypeId);
        // Parameter 0 of the sample-delay module is its delay in samples; the assertion checks it
        // sets the node's latency.
        node.setModuleParameter (0, (float) samples);
        ASSERT_EQ (node.getLatencySamples(), samples);
    }

    int delayFor (const juce::Uuid& source)
    {
        auto& input = inputOf (*module);
        input.selectSource (source);
        // The parameter is a float and the cast truncates it; it must agree with the input's own
        // delay count.
        EXPECT_EQ ((int) delayParameterSamples (input), input.getDelaySamples());
        return input.getDelaySamples();
    }

    GraphRack rack;
    GraphRow *rowA = nullptr, *rowB = nullptr;
    Tessavon::extdsp_Send* send = nullptr;
    TestModuleNode* module = nullptr;
};

TEST (SidechainInput, DelaysTheSourceUntilItLinesUpWithTheModule)
{
    struct Case
    {
        int rowBLatency;
        bool rowBFirst;
        int sendDelay, hostDelay;
    };

    // In the first two cases, send and host bus get the same delay: 350 = 300 + 50 and 150 = 100 +
    // 50. These are the longer stage-one row plus row C's 50 ahead of M. Selecting no source gives
    // 0.
    for (const auto& c : {Case{300, false, 350, 350}, Case{30, false, 150, 150}, Case{300, true, 150, 350}})
    {
        SCOPED_TRACE (juce::String (c.rowBLatency) + (c.rowBFirst ? " B first" : ""));
        LatencyRack setup (c.rowBLatency, c.rowBFirst);
        EXPECT_EQ (setup.delayFor (setup.send->getSourceId()), c.sendDelay);
        EXPECT_EQ (setup.delayFor (QZ::externalSidechainSourceId), c.hostDelay);
        EXPECT_EQ (setup.delayFor (juce::Uuid::null()), 0);
    }

    // A send in the module's own row: the whole latency from the rack's input, as the host bus.
    GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& row = rack.addRow ("Row 1");
    LatencyRack::delay (row, 70);
    auto* send = row.add (ModuleTypes::sendTypeId).getSend();
    LatencyRack::delay (row, 30);
    auto& module = row.add (ModuleTypes::compressorTypeId);
    rack.rebuildSidechainInputs();
    auto& input = inputOf (module);
    input.selectSource (send->getSourceId());
    // 70 + 30 = 100, although the send sits after the 70-sample delay.
    EXPECT_EQ (input.getDelaySamples(), 100);
    input.selectSource (QZ::externalSidechainSourceId);
    EXPECT_EQ (input.getDelaySamples(), 100);
}

TEST (SidechainInput, AnUnchangedDelaySetsNoParameter)
{
    LatencyRack setup (300);
    auto& input = inputOf (*setup.module);
    input.selectSource (setup.send->getSourceId());

    struct Changes : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int count = 0, gestures = 0;
    } changes;

    auto* parameter = input.getDelayNode().getNode()->getParameterById ("delaySamples");
    parameter->addListener (&changes);
    // Recomputing an unchanged delay, and switching from the send to the host bus, both come to
    // 350. Neither touches the parameter.
    input.updateSidechainDelay();
    input.selectSource (QZ::externalSidechainSourceId);
    EXPECT_EQ (changes.count + changes.gestures, 0);

    input.selectSource (juce::Uuid::null());
    EXPECT_EQ (changes.count, 1);
    // Going from 350 to 0 sets the value once, inside a begin and end gesture, which gives two
    // gesture callbacks.
    EXPECT_EQ (changes.gestures, 2);
    parameter->removeListener (&changes);
}

TEST (SidechainInput, ADestroyedSendIsDroppedBeforeItsBufferGoes)
{
    GraphRack rack;
    auto& sendRow = rack.addRow ("Row 1");
    auto& sending = sendRow.add (ModuleTypes::sendTypeId);
    const auto sendId = sending.getSend()->getSourceId();
    auto& node = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    auto& input = inputOf (node);
    rack.rebuildSidechainInputs();
    node.prepareToPlay (sampleRate, blockSize);
    input.selectSource (sendId);

    sendRow.remove (sending);
    // Removing the send takes it out of the map at once.
    EXPECT_EQ (input.getSources().count (sendId), 0u);

    // The selection stays saved; the block gets silence until a rebuild makes it pending.
    EXPECT_EQ (input.getCurrentSourceId(), sendId);
    auto block = moduleBlock();
    input.fillSidechainChannels (block);
    // The selection still names the removed send, so the fill writes silence.
    EXPECT_EQ (block.getMagnitude (2, 0, blockSize), 0.0);

    rack.rebuildSidechainInputs();
    EXPECT_EQ (input.getPendingSourceId(), sendId);
    input.updateSidechainDelay();
    // A pending selection contributes no delay.
    EXPECT_EQ (input.getDelaySamples(), 0);
}

/** A send's state block with the given identity text (none when empty). */
juce::MemoryBlock sendStateWithId (const juce::String& id)
{
    // Only a uuid property is written, without the name or sendName properties; an empty id leaves
    // out even that.
    juce::ValueTree state ("extdsp_Send");

    if (id.isNotEmpty())
        state.setProperty ("uuid", id, nullptr);

    juce::MemoryOutputStream stream;
    state.writeToStream (stream);
    return stream.getMemoryBlock();
}

// A send restored without an identity, or with the host bus's, is listened to but never listed
// under the identity of "no input" or of the host bus; it is unsubscribed whichever of the two
// nodes goes first.
TEST (SidechainInput, ASendWithoutAnIdentityOrWithTheHostBussIsHeardButNotListed)
{
    for (const auto compressorGoesFirst : {true, false})
    {
        SCOPED_TRACE (compressorGoesFirst ? "compressor removed first" : "sends removed first");
        GraphRack rack;
        rack.setHostSidechain (blockSize);
        auto& sends = rack.addRow ("Row 1");
        auto& unnamed = sends.add (ModuleTypes::sendTypeId);
        auto& hostNamed = sends.add (ModuleTypes::sendTypeId);
        auto& compressorRow = rack.addRow ("Row 2");
        auto& node = compressorRow.add (ModuleTypes::compressorTypeId);
        auto& input = inputOf (node);

        for (auto [send, id] :
             {std::pair{&unnamed, juce::String()}, std::pair{&hostNamed, QZ::externalSidechainSourceId.toString()}})
        {
            const auto state = sendStateWithId (id);
            // Restores one send with no identity and the other with the host bus's identity.
            send->getSend()->setStateInformation (state.getData(), (int) state.getSize());
        }

        rack.rebuildSidechainInputs();
        const auto sources = input.getSources();
        ASSERT_EQ (sources.size(), 2u);
        EXPECT_EQ (sources.at (juce::Uuid::null()), nullptr);
        // Only two entries remain, the sourceless null entry and the real host bus, so neither
        // send replaces them.
        EXPECT_EQ (sources.at (QZ::externalSidechainSourceId), rack.hostSidechain.get());

        // Still heard: taking a pending identity later settles the selection.
        const juce::Uuid later;
        input.selectSource (later);
        const auto state = sendStateWithId (later.toString());
        unnamed.getSend()->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (input.getCurrentSourceId(), later);

        if (compressorGoesFirst)
        {
            compressorRow.remove (node);
            sends.remove (unnamed);
            sends.remove (hostNamed);
        }
        else
        {
            sends.remove (hostNamed);
            sends.remove (unnamed);
            // With both sends gone first, the compressor's map still holds its two entries.
            EXPECT_EQ (input.getSources().size(), 2u);
        }
    }
}

TEST (SidechainInput, FillsWithoutAllocating)
{
    GraphRack rack;
    auto& sending = rack.addRow ("Row 1").add (ModuleTypes::sendTypeId);
    auto& node = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    rack.rebuildSidechainInputs();
    sending.prepareToPlay (sampleRate, blockSize);
    node.prepareToPlay (sampleRate, blockSize);
    auto& input = inputOf (node);
    input.selectSource (sending.getSend()->getSourceId());
    feedSend (*sending.getSend(), 0.5, 0.5);
    auto block = moduleBlock();

    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 4; ++i)
    {
        // Fading out and back in on the way.
        sending.getSend()->setInactive (i == 1);
        input.fillSidechainChannels (block);
    }

    EXPECT_EQ (counter.getCount(), 0);
}

// The message thread holds a source's lock while it reads the name for a menu; the host bus's
// writer and the inputs on the audio thread go on meanwhile.
TEST (SidechainInput, TheAudioThreadNeverWaitsForASourcesLock)
{
    GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& sending = rack.addRow ("Row 1").add (ModuleTypes::sendTypeId);
    auto& node = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    rack.rebuildSidechainInputs();
    sending.prepareToPlay (sampleRate, blockSize);
    node.prepareToPlay (sampleRate, blockSize);
    auto& input = inputOf (node);
    auto* send = sending.getSend();
    const auto sendId = send->getSourceId();

    juce::WaitableEvent held, release;
    std::thread reader (
        [&]
        {
            // The reader holds the host bus's lock and the send's lock for up to 20 s, or until
            // released.
            const juce::ScopedLock hostLock (rack.hostSidechain->getLock());
            const juce::ScopedLock sendLock (send->getLock());
            held.signal();
            release.wait (20000);
        });
    ASSERT_TRUE (held.wait (10000));

    // Each step runs as the audio thread would; a step that waits for the lock times out.
    auto unblocked = [] (auto step)
    { return std::async (std::launch::async, step).wait_for (std::chrono::seconds (10)) == std::future_status::ready; };
    auto block = moduleBlock();

    input.selectSource (QZ::externalSidechainSourceId);
    auto finished = unblocked (
        [&]
        {
            rack.hostSidechain->writeHostChannels (moduleBlock (blockSize, 0.5));
            input.fillSidechainChannels (block);
        });
    // The host value arrived although the host bus's lock was held by the reader.
    EXPECT_EQ (block.getSample (2, 7), 0.5);

    input.selectSource (sendId);
    block = moduleBlock();
    finished = unblocked (
                   [&]
                   {
                       feedSend (*send, 0.25, 0.25);
                       input.fillSidechainChannels (block);
                   })
               && finished;

    release.signal();
    reader.join();
    // The send's value was copied and read although the send's lock was held by the reader.
    EXPECT_EQ (block.getSample (3, 7), 0.25);
    EXPECT_TRUE (finished) << "waited for the lock";
}

TEST (StageGrouping, RowsJoinTheStageBeforeThemByConnectionFlow)
{
    GraphRack rack;
    auto& a = rack.addRow ("A", 1);
    auto& b = rack.addRow ("B", 0);
    auto& c = rack.addRow ("C", 1);
    rack.addRow ("D", 2);
    auto& e = rack.addRow ("E", 1);

    const auto stages = Tessavon::FxRack::groupNodesIntoStages (rack);
    ASSERT_EQ (stages.size(), 2);
    EXPECT_EQ (stages[0], (Tessavon::FxRack::Stage{&a}));
    // Row D belongs to neither stage. B starts the second stage and collects C and E, while A,
    // created first, forms the first stage alone.
    EXPECT_EQ (stages[1], (Tessavon::FxRack::Stage{&b, &c, &e}));
}
} // namespace
