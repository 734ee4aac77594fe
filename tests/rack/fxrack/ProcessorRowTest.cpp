/*
 * Tests ProcessorRow through the KestraTest test rack, covering naming and module positions,
 * sidechain send lists, audio and MIDI wiring, tail length, which type IDs make nodes, mono
 * layout, when removal marks the preset, deferred removal through the NodeRemover, latency totals
 * and announcements, module listeners, row parameters and the parallel-stage and audio-thread
 * flags. RowFixture::describe turns connections into chain positions, so the expected wiring does
 * not depend on node IDs.
 */
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/node/ModulePosition.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/sidechain/SidechainSource.h"
#include "rack/AudioGraphIOProcessor.h"
#include "rack/fxrack/NodeRemover.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tessavon::FxRack;
using KestraTest::TestFront;
using KestraTest::TestRack;
using KestraTest::TestRow;
using Connection = Tessavon::ProcessorGraph::Connection;

namespace
{
struct NameListener : public ProcessorRow::Listener
{
    // Counts name notifications, so the tests can tell a real rename from a repeat.
    void nameChanged (RackRowContext&) override { ++calls; }
    int calls = 0;
};

class RowFixture : public ::testing::Test
{
protected:
    // The front is declared before the rack that takes it, so it is built first.
    TestFront front;
    TestRack rack{front};

    /** The row's audio or MIDI connections as (source index, destination index, channel), where an
        index is the node's position in the chain and -1/-2 stand for the row's input/output. */
    static std::vector<std::tuple<int, int, int>> describe (const ProcessorRow& row,
                                                            const juce::Array<Connection>& connections)
    {
        // Chain nodes map to their index. Any other ID is expected to be an input/output node,
        // where an even IO type gives -1 (input) and an odd one -2 (output).
        const auto chain = row.getChain();
        auto position = [&] (Tessavon::ProcessorGraph::NodeID id)
        {
            for (int i = 0; i < chain.size(); ++i)
                if (chain[i]->nodeID == id)
                    return i;

            auto* node = row.getNodeForId (id).get();
            auto* io = dynamic_cast<Tessavon::ProcessorGraph::AudioGraphIOProcessor*> (node->getProcessor());
            return (io->getType() % 2) == 0 ? -1 : -2;
        };

        std::vector<std::tuple<int, int, int>> result;

        for (const auto& c : connections)
            result.emplace_back (position (c.source.nodeID), position (c.destination.nodeID), c.source.channelIndex);

        // Sorted, so that comparisons do not depend on the order the row keeps its connections in.
        std::sort (result.begin(), result.end());
        return result;
    }
};
} // namespace

TEST_F (RowFixture, NamesFollowThePositionInTheRackUntilARestoreNamesTheRow)
{
    rack.addRow();
    rack.addRow();
    auto& third = rack.addRow();
    NameListener listener;
    third.addListener (&listener);

    // The name follows the row's place in the rack counted from 1: the third row is "Row 3".
    EXPECT_EQ (third.getName(), "Row 3");
    EXPECT_EQ (rack.getName(), "Row 0") << "a row without a parent";

    juce::ValueTree named ("RackNode");
    // The stored name comes from the NodeName property on the FxNodes child.
    named.appendChild (juce::ValueTree ("FxNodes").setProperty ("NodeName", "Bass", nullptr), nullptr);
    third.setStateInformation (named);
    EXPECT_EQ (third.getName(), "Bass");
    EXPECT_EQ (listener.calls, 1);

    third.setStateInformation (named);
    EXPECT_EQ (listener.calls, 1) << "the same name again";

    // A tree with no name clears the stored name, so the row falls back to its positional name,
    // and that counts as a second change.
    third.setStateInformation (juce::ValueTree ("RackNode"));
    EXPECT_EQ (third.getStoredName(), "");
    EXPECT_EQ (third.getName(), "Row 3");
    EXPECT_EQ (listener.calls, 2);
    third.removeListener (&listener);
}

TEST_F (RowFixture, ModulesSeeTheirRowByDisplayNameAndPlaceInTheRack)
{
    rack.addRow();
    auto& second = rack.addRow();
    auto* module =
        dynamic_cast<FxModuleProcessor*> (second.insertFxNode (Tessavon::ModuleTypes::gainTypeId, 0)->getProcessor());

    // rowIndex counts from 0 while the displayed name counts from 1, so the second row is index 1
    // and "Row 2".
    auto position = ModulePosition::of (*module);
    EXPECT_EQ (position.rowName, "Row 2");
    EXPECT_EQ (position.rowIndex, 1);
    EXPECT_EQ (position.slotIndex, 0);

    // Renaming the row shows up in what the module reads from its position.
    second.setRowName ("Bass");
    EXPECT_EQ (ModulePosition::of (*module).rowName, "Bass");
    EXPECT_EQ (module->getRack(), static_cast<RackContext*> (&rack));
}

TEST_F (RowFixture, SidechainInputsListTheSendsOfEarlierRowsAsModulesComeAndGo)
{
    auto& first = rack.addRow();
    auto& second = rack.addRow();
    rack.prepareToPlay (48000.0, 64);

    auto* compressor = dynamic_cast<FxModuleProcessor*> (
        second.insertFxNode (Tessavon::ModuleTypes::compressorTypeId, 0)->getProcessor());
    auto& input = *compressor->getSidechainInput();

    auto sendNames = [&input]
    {
        juce::StringArray names;

        for (const auto& [id, source] : input.getSources())
            if (source != nullptr)
                names.add (source->getSourceName());

        return names;
    };

    EXPECT_TRUE (sendNames().isEmpty());

    auto send = first.insertFxNode (Tessavon::ModuleTypes::sendTypeId, 0);
    dynamic_cast<FxModuleProcessor*> (send->getProcessor())->getSend()->setSendName ("Kick");
    ASSERT_TRUE (KestraTest::flushMessages()); // a new send refreshes the inputs from the message loop
    EXPECT_EQ (sendNames(), juce::StringArray ("Kick"));

    // The send is only queued; dropping the test's own reference and running removeQueuedNodes at
    // once removes it from the compressor's source list.
    first.removeFxNode (send, true);
    send = nullptr;
    first.getNodeRemover().removeQueuedNodes();
    EXPECT_TRUE (sendNames().isEmpty());
}

TEST_F (RowFixture, ARowWiresItsChainInSeriesForEveryChannelAndForMidi)
{
    auto& row = rack.addRow();
    rack.prepareToPlay (48000.0, 64);

    // An empty row wires its input straight to its output on channels 0 and 1, plus one MIDI link.
    EXPECT_EQ (describe (row, row.getAudioConnections()),
               (std::vector<std::tuple<int, int, int>>{{-1, -2, 0}, {-1, -2, 1}}));
    EXPECT_EQ (row.getMidiConnections().size(), 1);

    for (int i = 0; i < 3; ++i)
        ASSERT_NE (row.insertFxNode ("test:", i), nullptr);

    // Three test modules in series: two channels from the input to 0, then 0 to 1, 1 to 2, and 2
    // to the output.
    EXPECT_EQ (describe (row, row.getAudioConnections()), (std::vector<std::tuple<int, int, int>>{{-1, 0, 0},
                                                                                                  {-1, 0, 1},
                                                                                                  {0, 1, 0},
                                                                                                  {0, 1, 1},
                                                                                                  {1, 2, 0},
                                                                                                  {1, 2, 1},
                                                                                                  {2, -2, 0},
                                                                                                  {2, -2, 1}}));
    // MIDI runs in series too: input to 0, 0 to 1, 1 to 2, and 2 to output.
    EXPECT_EQ (describe (row, row.getMidiConnections()).size(), 4u);
    EXPECT_EQ ((int) row.getConnectionTable().size(), 2 + 2 + 2 + 2 + 4) << "only the recorded connections";
}

TEST_F (RowFixture, BuiltInModulesTakeTheAudioChainAndTheMidiTheyAccept)
{
    // A built-in module takes MIDI but makes none: the graph refuses links out of it.
    auto& row = rack.addRow();
    rack.prepareToPlay (48000.0, 64);

    for (int i = 0; i < 3; ++i)
        ASSERT_NE (row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, i), nullptr);

    // 8 audio connections: two channels for each of the four links in the chain.
    EXPECT_EQ (row.getAudioConnections().size(), 8);
    // The only MIDI link is from the input into the first module; 4096 is the channel index these
    // MIDI connections carry.
    EXPECT_EQ (describe (row, row.getMidiConnections()), (std::vector<std::tuple<int, int, int>>{{-1, 0, 4096}}));
}

TEST_F (RowFixture, TheTailIsTheLargestInAParallelRowAndTheSumOtherwise)
{
    struct Case
    {
        int flow;
        std::vector<const char*> modules;
        double tail;
    };

    // Flow 1 takes the largest tail (1.2), while flows 0 and 2 add them up (0.5 + 1.2 = 1.7). NaN,
    // negative and infinite tails add nothing, leaving 0.5.
    const Case cases[] = {
        {1, {"test:0.5", "test:1.2"}, 1.2},
        {0, {"test:0.5", "test:1.2"}, 1.7},
        {2, {"test:0.5", "test:1.2"}, 1.7},
        {0, {"test:0.5", "test:nan", "test:-3", "test:inf"}, 0.5},
    };

    for (const auto& c : cases)
    {
        // A new row per case on the same rack, so each case starts with an empty chain.
        auto& row = rack.addRow();
        TestRack::setFlow (row, c.flow);

        for (auto* type : c.modules)
            row.insertFxNode (type, 99);

        EXPECT_NEAR (row.getTailLengthSeconds(), c.tail, 1.0e-12) << c.flow << " " << c.modules.size();
    }
}

TEST_F (RowFixture, OnlyKnownPrefixedTypeIdsMakeNodes)
{
    auto& row = rack.addRow();

    // No prefix, a foreign prefix, the prefix alone, an unknown name and an empty string are all
    // refused, by both create and insert.
    for (const auto* typeId : {"gain", "vx_rnbofx_gain", "vx_cppfx_", "vx_cppfx_reverb", ""})
    {
        EXPECT_EQ (row.createFxNode (typeId), nullptr) << typeId;
        EXPECT_EQ (row.insertFxNode (typeId, 0), nullptr) << typeId;
    }

    EXPECT_TRUE (row.getChain().isEmpty());
    // A refused ID leaves no node at all behind, not even outside the chain.
    EXPECT_EQ (row.getNodes().size(), 0);

    auto node = row.insertFxNode (Tessavon::ModuleTypes::compressorTypeId, 0);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (row.getChainTypeIds(), juce::StringArray (Tessavon::ModuleTypes::compressorTypeId));
    EXPECT_NE (dynamic_cast<CppFxModuleProcessor*> (node->getProcessor()), nullptr);
}

TEST_F (RowFixture, ModulesGetTheRacksDesignStateAndMonoLayoutThroughTheirCallbacks)
{
    // With (1, 1) the test front gives a rack that reports mono in and out.
    TestFront monoFront (1, 1);
    TestRack monoRack (monoFront);
    auto& row = monoRack.addRow();
    // The module is inserted before the rack is prepared; preparing the rack still gives it the
    // mono layout and its row.
    auto node = row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, 0);
    monoRack.prepareToPlay (48000.0, 64);

    auto& module = *dynamic_cast<CppFxModuleProcessor*> (node->getProcessor());
    EXPECT_TRUE (monoRack.isMonoInAndOut());
    EXPECT_TRUE (module.isMonoNode());
    EXPECT_EQ (module.getRow(), &row);
}

TEST_F (RowFixture, RemovingAModuleMarksThePresetOnlyWhenPreparedAndNothingLoads)
{
    struct Case
    {
        bool prepared, rowLoading, rackLoading, frontPreparing, rebuildNow;
        bool marked;
    };

    // Only the first case marks the preset: prepared, nothing loading, front not preparing, and
    // rebuild now. Each other case changes one of these.
    const Case cases[] = {
        {true, false, false, false, true, true}, {false, false, false, false, true, false},
        {true, true, false, false, true, false}, {true, false, true, false, true, false},
        {true, false, false, true, true, false}, {true, false, false, false, false, false},
    };

    for (const auto& c : cases)
    {
        TestFront caseFront;
        TestRack caseRack (caseFront);
        auto& row = caseRack.addRow();

        for (int i = 0; i < 3; ++i)
            row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, i);

        if (c.prepared)
            caseRack.prepareToPlay (48000.0, 64);

        ASSERT_TRUE (KestraTest::flushMessages()); // the parameter manager links the preset manager
        // The mark is reset, so only the removal below can set it.
        caseRack.presets->setCurrentPresetWasModified (false);
        row.setLoading (c.rowLoading);
        caseRack.setLoading (c.rackLoading);
        caseFront.preparing = c.frontPreparing;

        // Removes the middle module of the three.
        row.removeFxNode (row.getChain()[1], c.rebuildNow);
        EXPECT_EQ (caseRack.presets->isCurrentPresetModified(), c.marked)
            << c.prepared << c.rowLoading << c.rackLoading << c.frontPreparing << c.rebuildNow;

        // The flags are cleared before this case's rack is destroyed.
        row.setLoading (false);
        caseRack.setLoading (false);
        caseFront.preparing = false;
    }
}

TEST_F (RowFixture, ARemovedModuleLivesUntilTheNodeRemoverHasRunWhichWiresAroundIt)
{
    auto& row = rack.addRow();
    rack.prepareToPlay (48000.0, 64);

    for (int i = 0; i < 3; ++i)
        row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, i);

    // The IDs of the two neighbours are kept, to check later that they get wired to each other.
    const auto first = row.getChain()[0]->nodeID, third = row.getChain()[2]->nodeID;
    const juce::WeakReference<FxModuleProcessor> middle (
        dynamic_cast<FxModuleProcessor*> (row.getChain()[1]->getProcessor()));

    // The chain shrinks at once, but the processor stays alive while it waits in the remover's
    // queue.
    row.removeFxNode (row.getChain()[1], true);
    EXPECT_EQ (row.getChain().size(), 2);
    EXPECT_NE (middle.get(), nullptr) << "queued on the node remover";
    EXPECT_EQ (row.getNodeRemover().getNumQueued(), 1);

    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return row.getNodeRemover().getNumQueued() == 0; }));
    EXPECT_EQ (row.getNodes().size(), 4 + 2);
    // Once the queue has run, the first module feeds the third directly on both channels.
    EXPECT_TRUE (row.getAudioConnections().contains ({{first, 0}, {third, 0}}));
    EXPECT_TRUE (row.getAudioConnections().contains ({{first, 1}, {third, 1}}));

    // The render sequences that still name it are freed by the graph's timer.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return middle.get() == nullptr; }, 3000));
}

TEST_F (RowFixture, LatencyIsTheSumOfTheModulesAndReachesTheCallbacksAndListeners)
{
    struct LatencyListener : public ProcessorRow::Listener
    {
        void latencyChanged (const RackRowContext&, int samples) override { heard.push_back (samples); }
        std::vector<int> heard;
    };

    auto& row = rack.addRow();
    LatencyListener listener;
    auto called = std::make_shared<std::vector<int>>(); // callbacks stay with the row
    row.addListener (&listener);
    row.addLatencyCallback ([called] (const ProcessorRow&, int samples) { called->push_back (samples); });

    for (const auto delay : {100, 28})
    {
        auto node = row.insertFxNode (Tessavon::ModuleTypes::sampleDelayTypeId, 0);
        auto& module = *dynamic_cast<CppFxModuleProcessor*> (node->getProcessor());
        auto* parameter = module.getLatencyParameter();
        // The module's latency parameter is set to the delay in samples, and applyLatencyChange
        // makes it take effect.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) delay));
        module.applyLatencyChange();
    }

    // Recomputes and announces the total: 100 + 28 = 128 samples.
    row.updateLatency (true);
    EXPECT_EQ (row.getLatencySamples(), 128);
    EXPECT_EQ (row.getAudioPath().getPublishedLatency(), 128);
    EXPECT_EQ (called->back(), 128);
    EXPECT_EQ (listener.heard.back(), 128);

    const auto calls = called->size();
    row.updateLatency (true);
    EXPECT_EQ (called->size(), calls) << "unchanged latency is not announced";
    row.removeListener (&listener);
}

TEST_F (RowFixture, ListenersHearModulesComeAndGo)
{
    struct ModuleListener : public ProcessorRow::Listener
    {
        void fxNodeAdded (RackRowContext&, FxModuleProcessor& m) override { events.push_back ("+" + m.getTypeId()); }
        void fxNodeRemoved (RackRowContext&, FxModuleProcessor& m) override { events.push_back ("-" + m.getTypeId()); }
        std::vector<juce::String> events;
    };

    auto& row = rack.addRow();
    ModuleListener listener;
    row.addListener (&listener);

    const auto gain = row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, 0);
    row.insertFxNode (Tessavon::ModuleTypes::clipperTypeId, 1);
    // The test module counts neither as a module node nor as an added module, so only two nodes
    // and two events result.
    row.insertFxNode ("test:", 2);
    EXPECT_EQ (row.getModuleNodes().size(), 2);
    row.removeFxNode (gain, true);
    // A second removal of the same node produces no second removal event.
    row.removeFxNode (gain, true);

    EXPECT_EQ (listener.events, (std::vector<juce::String>{"+vx_cppfx_gain", "+vx_cppfx_clipper", "-vx_cppfx_gain"}));
    row.removeListener (&listener);
}

TEST_F (RowFixture, TheParentGetsEachRowsParametersOnlyRowsWithARackHaveThem)
{
    auto& row = rack.addRow();
    ASSERT_NE (row.getEnabledParameter(), nullptr);
    ASSERT_NE (row.getMixParameter(), nullptr);
    // A row in the rack gets exactly two parameters, rowEnabled and rowMix.
    EXPECT_EQ (row.getParameters().size(), 2);
    EXPECT_EQ (row.getEnabledParameter()->getParameterID(), "rowEnabled");
    EXPECT_EQ (row.getMixParameter()->getParameterID(), "rowMix");
    // The rack itself has no parent, so it has neither parameter.
    EXPECT_EQ (rack.getEnabledParameter(), nullptr);
    EXPECT_TRUE (rack.getParameters().isEmpty());
}

TEST_F (RowFixture, ParallelRowsJoinTheStageAndRowsWithASendStayOnTheAudioThread)
{
    auto& first = rack.addRow();
    auto& second = rack.addRow();
    // Flow 1 makes the second row join a parallel stage; the first row, on flow 0, does not.
    TestRack::setFlow (second, 1);

    EXPECT_FALSE (first.joinsParallelStage());
    EXPECT_TRUE (second.joinsParallelStage());
    EXPECT_FALSE (second.mustRunOnAudioThread());

    // A send in the row makes it run on the audio thread, and removing the send lifts that again.
    auto send = second.insertFxNode (Tessavon::ModuleTypes::sendTypeId, 0);
    EXPECT_TRUE (second.mustRunOnAudioThread());
    second.removeFxNode (send, true);
    EXPECT_FALSE (second.mustRunOnAudioThread());
}
