/*
 * Tests how a plot item binds its input key to a source registered by name in the scene's state.
 * It should show a "Source not found" overlay while the named source is missing, and re-resolve
 * the name when the key changes or when update is called for it. It should replay an earlier
 * prepare of the source before joining as its listener, and leave the binding when either side is
 * destroyed. RecordingPlot counts the calls it receives. BindingScene owns one node and one item
 * over the PlotScene fixture.
 */
#include "canvas/plots/PlotComponentBase.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "tests/canvas/plots/PlotTestSupport.h"

#include <gtest/gtest.h>

namespace PlotComponentBaseTests
{
namespace
{
using Tessavon::FxRack::SendPlotSource;
using Tessavon::Pellomir::PlotComponentBase;
using Tessavon::Pellomir::QuenbryPlotSource;
namespace PlotIds = Tessavon::PlotIds;

/** A plot item that counts the blocks it receives and the prepares it hears. While it is being
    prepared it pushes a block into the source: that block reaches it only if it already listens. */
class RecordingPlot : public PlotComponentBase
{
public:
    using PlotComponentBase::PlotComponentBase;

    void receiveBlock (QuenbryPlotSource&, const juce::AudioBuffer<double>&) override { ++blocks; }

    void prepare (QuenbryPlotSource& source, double, int blockSize) override
    {
        ++prepares;
        preparedSize = blockSize;
        // Checks whether the item already listens: a block pushed here is counted only if the
        // source reaches the item during prepare.
        source.pushBlock (KestraTest::constantBlock ({0.5, 0.5}));
        blocksWhilePreparing = blocks;
    }

    // blocksWhilePreparing starts at -1, so a test can tell "prepare never ran" apart from "ran
    // and saw no block" (0).
    int blocks = 0, prepares = 0, preparedSize = 0, blocksWhilePreparing = -1;
};

juce::String overlayText (const PlotComponentBase& item)
{
    // Maps a missing overlay to "(none)" so one string comparison covers both the absent and the
    // present case.
    return item.getWarningOverlay() != nullptr ? item.getWarningOverlay()->getText() : "(none)";
}

struct BindingScene : KestraTest::PlotScene
{
    BindingScene()
        : node (addNode ("Plot"))
    {
    }

    void setInput (const juce::String& name) { node.setProperty (PlotIds::input, name, nullptr); }

    juce::ValueTree node;
    // Declared after node, so node is already made when this default initialiser reads it.
    std::unique_ptr<RecordingPlot> item = std::make_unique<RecordingPlot> (*builder, node);
};

//==============================================================================
TEST (PlotItem, AMissingSourceIsWarnedOfUntilItIsRegisteredAndAnEmptiedInputLeavesNoWarning)
{
    BindingScene scene;
    scene.item->update (PlotIds::input);
    EXPECT_EQ (overlayText (*scene.item), "(none)");
    EXPECT_EQ (scene.item->getBinding (PlotIds::input), nullptr);

    // Changing the node's property alone updates the binding; no explicit update call follows.
    scene.setInput ("Send 1");
    EXPECT_EQ (overlayText (*scene.item), "Source not found");

    // A source registered later is found at the next update of the key.
    auto* source = scene.state.emplaceObject<SendPlotSource> ("Send 1");
    // Registering the source does not refresh the item by itself.
    EXPECT_EQ (overlayText (*scene.item), "Source not found");
    scene.item->update (PlotIds::input);
    EXPECT_EQ (overlayText (*scene.item), "(none)");
    EXPECT_EQ (scene.item->getBoundSource (PlotIds::input), source);

    scene.setInput ("Elsewhere");
    EXPECT_EQ (overlayText (*scene.item), "Source not found");
    // Rebinding to a missing name still detaches the item from its old source.
    EXPECT_EQ (source->getNumListeners(), 0);

    scene.setInput ("");
    EXPECT_EQ (overlayText (*scene.item), "(none)");
    EXPECT_EQ (scene.item->getBinding (PlotIds::input), nullptr);
}

TEST (PlotItem, APreparedSourceIsReplayedBeforeTheItemJoinsAndRebindingKeepsOneEntry)
{
    BindingScene scene;
    auto* source = scene.state.emplaceObject<SendPlotSource> ("Send 1");
    source->prepare (48000.0, 256);

    scene.setInput ("Send 1");
    EXPECT_EQ (scene.item->prepares, 1);
    EXPECT_EQ (scene.item->preparedSize, 256);
    EXPECT_EQ (scene.item->blocksWhilePreparing, 0);

    // Updating the same key again must not add a second listener entry.
    scene.item->update (PlotIds::input);
    scene.item->update (PlotIds::input);
    EXPECT_EQ (source->getNumListeners(), 1);

    const auto before = scene.item->blocks;
    source->pushBlock (KestraTest::constantBlock ({0.1, 0.1}));
    EXPECT_EQ (scene.item->blocks, before + 1);

    // A source that was never prepared is not replayed.
    auto* fresh = scene.state.emplaceObject<SendPlotSource> ("Send 2");
    scene.setInput ("Send 2");
    EXPECT_EQ (scene.item->getBoundSource (PlotIds::input), fresh);
    // Worked count: 1 replay at the first binding, plus 1 replay at each of the two updates, gives
    // 3; the unprepared Send 2 adds none.
    EXPECT_EQ (scene.item->prepares, 3);
}

TEST (PlotItem, ADestroyedItemLeavesItsSourceAndADestroyedSourceLeavesTheMap)
{
    BindingScene scene;
    auto* source = scene.state.emplaceObject<SendPlotSource> ("Send 1");
    scene.setInput ("Send 1");

    juce::Identifier key;
    ASSERT_TRUE (scene.item->findKeyOfSource (source, key));
    EXPECT_EQ (key, PlotIds::input);

    scene.item.reset();
    EXPECT_EQ (source->getNumListeners(), 0);
    // Reaches no listener, because the destroyed item has already left the source.
    source->pushBlock (KestraTest::constantBlock ({0.1, 0.1}));

    scene.item = std::make_unique<RecordingPlot> (*scene.builder, scene.node);
    scene.item->update (PlotIds::input);
    ASSERT_TRUE (scene.item->findKeyOfSource (source, key));

    // Removing the source clears the binding without a warning. The warning comes back only at the
    // next update of the key.
    scene.state.removeObject ("Send 1");
    EXPECT_FALSE (scene.item->findKeyOfSource (source, key));
    EXPECT_EQ (scene.item->getBoundSource (PlotIds::input), nullptr);
    EXPECT_EQ (overlayText (*scene.item), "(none)");

    scene.item->update (PlotIds::input);
    EXPECT_EQ (overlayText (*scene.item), "Source not found");
}
} // namespace
} // namespace PlotComponentBaseTests
