/*
 * Unit tests of the FxRack Processor. They cover what construction leaves (the bypass handed to
 * the front, 64 unregistered macros, the rack's oversampling parameter, one row, the named plot
 * sources) and the layout and node-id rules. They also check how row flows become graph links, how
 * many times the play head is read, the mono-to-stereo copy, the sidechain plot source and
 * pass-through while the front prepares. Further tests cover allocation-free blocks, plot sources
 * made around a taken id, and how the parameter manager links to the presets through the message
 * loop. The helpers restore trees of rows that hold only a ConnectionFlow, and they read channel
 * 0's links back as row indices.
 */
#include "rack/fxrack/Processor.h"
#include "../../modules/dsp/AllocationCounter.h"
#include "RackTestFront.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/QuenbryPlotSource.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "parameters/MacroParameter.h"
#include "rack/AudioGraphIOProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
class ProcessorTest : public ::testing::Test
{
protected:
    // Runs before each test body and before any processor is built.
    void SetUp() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }

    // A member, so it is constructed before SetUp and lives through the whole test.
    juce::ScopedJuceInitialiser_GUI juce;
};

/** A row's saved node that gives it only a connection flow. */
juce::ValueTree makeRowNode (int flow)
{
    juce::ValueTree fxNodes{"FxNodes"};
    fxNodes.setProperty ("ConnectionFlow", flow, nullptr);
    juce::ValueTree rowNode{"RackNode"};
    rowNode.appendChild (fxNodes, nullptr);
    return rowNode;
}

// Restores one RackNode for each flow, in vector order, under an FxRack child.
void setRows (Processor& rack, const std::vector<int>& flows)
{
    juce::ValueTree fxRack{"FxRack"};

    for (const auto flow : flows)
        fxRack.appendChild (makeRowNode (flow), nullptr);

    juce::ValueTree tree{"rackProcessorSaveTree"};
    tree.appendChild (fxRack, nullptr);
    rack.setStateInformation (tree);
}

/** Channel 0's links of the rack as (source, destination) with rows by index, -1 the input and
    -2 the output. */
std::set<std::pair<int, int>> linksOfChannelZero (const Processor& rack)
{
    // Row indices are positions in getChain.
    const auto rows = rack.getChain();

    const auto indexOf = [&] (ProcessorGraph::NodeID id)
    {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeID == id)
                return i;

        // An id that is not a row is looked up as a graph I/O node, and anything other than the
        // audio input, an unknown id included, maps to −2.
        auto node = rack.getNodeForId (id);
        auto* io =
            node != nullptr ? dynamic_cast<ProcessorGraph::AudioGraphIOProcessor*> (node->getProcessor()) : nullptr;
        return io != nullptr && io->getType() == ProcessorGraph::AudioGraphIOProcessor::audioInputNode ? -1 : -2;
    };

    std::set<std::pair<int, int>> links;

    // Only destinations on channel 0 are kept, so a link shows once whatever the channel count.
    for (const auto& [destination, sources] : rack.getConnectionTable())
        if (destination.channelIndex == 0)
            for (const auto& source : sources)
                links.insert ({indexOf (source.nodeID), indexOf (destination.nodeID)});

    return links;
}
} // namespace

TEST_F (ProcessorTest, ConstructionLeavesBypassFirstOneRowAndTheMacrosUnregistered)
{
    KestraTest::RackTestFront front;
    Processor rack (front);

    // The front holds only the bypass that the rack handed to adoptBypassParameter.
    ASSERT_EQ (front.getParameters().size(), 1);
    auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (front.getParameters()[0]);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getVersionHint(), 1);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (rack.getRackBypassParameter(), bypass);

    const auto& macros = rack.getMacros();
    ASSERT_EQ (macros.size(), 64);

    for (int i = 0; i < macros.size(); ++i)
    {
        EXPECT_EQ (macros[i]->getParameterID(),
                   juce::String ("MacroParameter_") + juce::String (i).paddedLeft ('0', 2));
        // A negative index means that no processor has added the macro as a parameter.
        EXPECT_LT (macros[i]->getParameterIndex(), 0);
    }

    // The rack-wide oversampling parameter belongs to the rack alone.
    auto* oversampling = rack.getOversamplingManager()->getRackParameter();
    ASSERT_NE (oversampling, nullptr);
    EXPECT_TRUE (rack.getParameters().contains (oversampling));
    EXPECT_EQ (rack.getRackRows().size(), 1);

    EXPECT_NE (rack.getInputPlotSource(), nullptr);
    EXPECT_EQ (rack.getInputPlotSource()->getName(), "Main In");
    EXPECT_EQ (rack.getOutputPlotSource()->getName(), "Main Out");
    EXPECT_EQ (rack.getSidechainPlotSource()->getName(), "Sidechain");
    EXPECT_FALSE (rack.getPresets().loadAfterSave);
}

TEST_F (ProcessorTest, LayoutsPairEqualSmallSetsOrMonoIntoStereo)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, output;
        bool hasOutputBus, supported;
    };

    // Stereo into mono and 5.1 with an output bus are refused, while 5.1 without an output bus and
    // disabled sets are accepted.
    const Case cases[] = {
        {Set::mono(), Set::stereo(), true, true},
        {Set::stereo(), Set::mono(), true, false},
        {Set::mono(), Set::mono(), true, true},
        {Set::stereo(), Set::stereo(), true, true},
        {Set::create5point1(), Set::create5point1(), true, false},
        {Set::disabled(), Set::disabled(), true, true},
        {Set::create5point1(), Set::create5point1(), false, true},
        {Set::stereo(), Set::create5point1(), true, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (Processor::isLayoutSupported (c.input, c.output, c.hasOutputBus), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST_F (ProcessorTest, NodeIdsPassEveryIdInUseAndSkipTheLargest)
{
    struct Case
    {
        juce::uint32 lastIssued, largestInUse, expected;
    };

    constexpr auto top = std::numeric_limits<juce::uint32>::max();
    // The result passes both inputs: (5, 9) gives 10 and (12, 9) gives 13. After top − 1 it wraps
    // to 0, so top itself is never issued.
    const Case cases[] = {{5, 9, 10}, {12, 9, 13}, {0, 0, 1}, {top - 2, 0, top - 1}, {top - 1, 3, 0}};

    for (const auto& c : cases)
        EXPECT_EQ (Processor::nextNodeId (c.lastIssued, c.largestInUse), c.expected) << c.lastIssued;
}

TEST_F (ProcessorTest, RowsAreWiredIntoStagesByTheirFlows)
{
    struct Case
    {
        std::vector<int> flows;
        std::set<std::pair<int, int>> links;
    };

    // A flow of 0 starts a new stage and 1 joins the previous row's stage. {0,0,1,0} gives 0 →
    // {1,2} → 3, and {0,1,0,1} gives {0,1} → {2,3}, with every row of a stage fed by every row of
    // the one before.
    const Case cases[] = {
        {{0, 0, 1, 0}, {{-1, 0}, {0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, -2}}},
        {{0, 1, 1}, {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {1, -2}, {2, -2}}},
        {{0, 1, 0, 1}, {{-1, 0}, {-1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, -2}, {3, -2}}},
    };

    for (const auto& c : cases)
    {
        KestraTest::RackTestFront front;
        Processor rack (front);
        setRows (rack, c.flows);
        rack.prepareToPlay (48000.0, 64);

        EXPECT_EQ (linksOfChannelZero (rack), c.links);
    }
}

TEST_F (ProcessorTest, ARackWithoutRowsPassesInputToOutput)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    // With no rows left, the graph links input straight to output.
    rack.removeAllRows();
    rack.prepareToPlay (48000.0, 64);

    EXPECT_EQ (linksOfChannelZero (rack), (std::set<std::pair<int, int>>{{-1, -2}}));
}

namespace
{
/** A host's play head at a fixed position that counts how often it is asked. */
struct CountingPlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // mutable because getPosition is const.
        ++reads;
        PositionInfo position;
        position.setBpm (97.0);
        position.setTimeInSamples (4800);
        return position;
    }

    mutable int reads = 0;
};
} // namespace

// However many modules the rows hold, the host's play head is asked once per block; outside a
// block the rack offers no transport, and for another play head none either.
TEST_F (ProcessorTest, ReadsTheHostTransportOncePerBlockForAllModules)
{
    KestraTest::RackTestFront front;
    CountingPlayHead playHead;
    front.setPlayHead (&playHead);
    Processor rack (front);
    rack.addRow (1);

    for (auto* row : rack.getRackRows())
        for (int i = 0; i < 3; ++i)
            row->insertFxNode ("vx_cppfx_gain", 0);

    rack.prepareToPlay (48000.0, 64);
    ASSERT_GE (rack.getRackRows().size(), 2);

    juce::AudioBuffer<double> buffer (2, 64);
    juce::MidiBuffer midi;
    // Reset after construction and prepare, so only reads during blocks are counted.
    playHead.reads = 0;

    for (int block = 1; block <= 4; ++block)
    {
        buffer.clear();
        rack.processBlock (buffer, midi);
        // The count grows by one per block even though two rows hold three gain modules each.
        EXPECT_EQ (playHead.reads, block);
    }

    EXPECT_EQ (rack.getBlockTransport (&playHead), nullptr);
    EXPECT_EQ (rack.getBlockTransport (nullptr), nullptr);
}

namespace
{
/** Notes the first sample of channel 0 and 1 of the last block a plot source received. */
struct BlockProbe : public Pellomir::QuenbryPlotSource::Listener
{
    void receiveBlock (Pellomir::QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        channels = block.getNumChannels();
        first = block.getSample (0, 0);
        second = channels > 1 ? block.getSample (1, 0) : 0.0;
        ++blocks;
    }

    int channels = 0, blocks = 0;
    double first = 0.0, second = 0.0;
};
} // namespace

TEST_F (ProcessorTest, MonoInputIsCopiedAfterTheInputSourceSawIt)
{
    // One input channel and two outputs.
    KestraTest::RackTestFront front (1, 2);
    Processor rack (front);
    rack.setPlayConfigDetails (1, 2, 48000.0, 64);
    rack.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (rack.isMonoInStereoOut());

    BlockProbe input;
    rack.getInputPlotSource()->addListener (&input);

    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    // Only channel 0 carries a sample, and channel 1 stays zero until the rack copies it.
    buffer.setSample (0, 0, 0.5);
    juce::MidiBuffer midi;
    rack.processBlock (buffer, midi);

    rack.getInputPlotSource()->removeListener (&input);
    EXPECT_EQ (input.blocks, 1);
    // The input source saw channel 1 still at zero, so it saw the block before the copy.
    EXPECT_EQ (input.second, 0.0);
    // After the block both channels match and carry the processed mono signal.
    EXPECT_NEAR (buffer.getSample (1, 0), buffer.getSample (0, 0), 1.0e-9);
    EXPECT_GT (std::abs (buffer.getSample (1, 0)), 0.1);
    EXPECT_EQ (rack.getProcessedBlockCount(), 1u);
}

TEST_F (ProcessorTest, OnlyFourChannelsReachTheSidechainSource)
{
    for (const int channels : {3, 4})
    {
        KestraTest::RackTestFront front (channels, 2);
        Processor rack (front);
        rack.prepareToPlay (48000.0, 64);

        BlockProbe sidechain;
        rack.getSidechainPlotSource()->addListener (&sidechain);

        juce::AudioBuffer<double> buffer (channels, 64);
        buffer.clear();

        // Channel c holds 0.1 × (c + 1), so the values 0.3 and 0.4 show that channels 2 and 3 are
        // the ones that reached the sidechain.
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, 0, 0.1 * (c + 1));

        juce::MidiBuffer midi;
        rack.processBlock (buffer, midi);
        rack.getSidechainPlotSource()->removeListener (&sidechain);

        if (channels == 4)
        {
            EXPECT_EQ (sidechain.blocks, 1);
            EXPECT_DOUBLE_EQ (sidechain.first, 0.3);
            EXPECT_DOUBLE_EQ (sidechain.second, 0.4);
        }
        else
        {
            EXPECT_EQ (sidechain.blocks, 0);
        }
    }
}

TEST_F (ProcessorTest, WhilePreparingTheFrontABlockIsLeftUntouched)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.prepareToPlay (48000.0, 64);
    // isFrontPreparing reads this flag.
    front.preparing = true;

    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.25);
    juce::MidiBuffer midi;
    rack.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 3), 0.25);
}

TEST_F (ProcessorTest, ABlockAllocatesNothing)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.addRow (1);
    rack.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<double> buffer (2, 64);
    juce::MidiBuffer midi;

    // Warm-up blocks run before the counter exists, so any allocation in the first blocks is not
    // counted.
    for (int i = 0; i < 4; ++i)
    {
        buffer.clear();
        rack.processBlock (buffer, midi);
    }

    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 8; ++i)
        rack.processBlock (buffer, midi);

    EXPECT_EQ (counter.getCount(), 0);
}

TEST_F (ProcessorTest, ATakenSourceIdLeavesThatSourceOutAndTheOthersAreMade)
{
    KestraTest::StubProcessor processor;
    Pellomir::CanvasState canvas (processor, {});
    // The input source's id is taken before the sources are made.
    auto* taken = canvas.emplaceObject<SendPlotSource> ("RackInputSource");
    ASSERT_NE (taken, nullptr);

    const auto sources = Processor::createPlotSources (canvas);

    EXPECT_EQ (sources.input, nullptr);
    EXPECT_EQ (canvas.findObject<SendPlotSource> ("RackInputSource"), taken);
    // The object that already exists keeps its empty name.
    EXPECT_TRUE (taken->getName().isEmpty());
    ASSERT_NE (sources.output, nullptr);
    ASSERT_NE (sources.sidechain, nullptr);
    EXPECT_EQ (sources.output->getName(), "Main Out");
    EXPECT_EQ (sources.sidechain->getName(), "Sidechain");
}

namespace
{
/** Whether a macro settings change marks the rack's preset modified, which the parameter manager
    does only once it is linked to the rack's preset manager. */
bool settingsChangeMarksThePreset (Processor& rack)
{
    // Fires a settings change for macro 0, then asks whether that marked the preset as modified.
    rack.getParameterManager().macroSettingsChanged (rack.getMacros()[0]);
    return rack.getPresets().isCurrentPresetModified();
}
} // namespace

TEST_F (ProcessorTest, TheManagerJoinsThePresetsOnlyThroughARunningMessageLoop)
{
    {
        KestraTest::RackTestFront front;
        Processor rack (front);
        EXPECT_FALSE (settingsChangeMarksThePreset (rack));
        // Running the posted calls makes the link, so the same change now marks the preset.
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_TRUE (settingsChangeMarksThePreset (rack));
    }

    // A loop that was asked to quit takes no posted call: the link is never made. In a child
    // process of its own, since the loop cannot be restarted.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The child must exit with 0, meaning the preset stayed unmarked, and std::_Exit ends it
    // without running destructors.
    EXPECT_EXIT (
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            auto rack = std::make_unique<Processor> (*new KestraTest::RackTestFront());
            // Nothing posted can arrive (a flush would never end): the loop is given a while in
            // which the link must not be made.
            KestraTest::pumpMessagesFor (20);
            std::_Exit (settingsChangeMarksThePreset (*rack) ? 1 : 0);
        },
        ::testing::ExitedWithCode (0), "");
}
