/*
 * Tests how the gain-reduction manager publishes one plot source per followed compressor into the
 * rack's design state. Each source sits under an identifier built from the module's uuid and
 * carries its row and slot. Other cases cover which holder keeps an identifier already taken, a
 * registrar that drops a push while its lock is held, pushing without allocation, and the rack
 * traversal helpers.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/RackTraversal.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <thread>

namespace GainReductionSourcesTests
{
namespace
{
namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::GraphRack;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::GainReductionParameterManager;
using Tessavon::FxRack::GainReductionPlotSource;
using Tessavon::FxRack::GainReductionSourceHolder;
using Tessavon::FxRack::GRParameterListener;

// The row and slot index a source reports when its module has no position.
constexpr int unknown = std::numeric_limits<int>::max();

/** Keeps the last value a plot source received. */
class ValueTap : public Tessavon::Pellomir::QuenbryPlotSource::Listener
{
public:
    void receiveBlock (Tessavon::Pellomir::QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        ++blocks;
        last = block.getSample (0, 0);
    }

    int blocks = 0;
    double last = -1.0;
};

/** A rack with a design state and the manager following it. */
struct ManagedRack
{
    ManagedRack() { rack.addListener (&manager); }

    ~ManagedRack() { rack.removeAllRows(); }

    GainReductionPlotSource* sourceOf (const juce::Identifier& id) const
    {
        return rack.canvas->findObject<GainReductionPlotSource> (id);
    }

    GainReductionPlotSource* sourceOf (const Tessavon::FxRack::FxModuleProcessor& node) const
    {
        // The identifier depends only on the uuid, so a module with a new uuid is found under a
        // new identifier.
        return sourceOf (GRParameterListener::identifierFor (node.getUuid()));
    }

    GraphRack rack{true};
    GainReductionParameterManager manager{rack};
};

TEST (GainReductionSources, AModuleIsPublishedUnderItsIdentityWithItsRowAndSlot)
{
    ManagedRack setup;
    auto& row = setup.rack.addRow ("Row 1");
    row.add (ModuleTypes::gainTypeId);
    row.add (ModuleTypes::gainTypeId);
    auto& compressor = row.add (ModuleTypes::compressorTypeId);

    auto* source = setup.sourceOf (compressor);
    ASSERT_NE (source, nullptr);
    // The name's slot counts from 1, while slotIndex counts from 0: the third node is "Slot 3" and
    // index 2.
    EXPECT_EQ (source->getName(), "Compressor (Row 1, Slot 3)");
    EXPECT_EQ (source->owner, &compressor);
    EXPECT_EQ (source->rowIndex, 0);
    EXPECT_EQ (source->slotIndex, 2);
    EXPECT_EQ (source->bandKey, 0);
    EXPECT_EQ (source->getNumChannels(), 1);

    // Nodes without a main gain-reduction output are not followed.
    EXPECT_EQ (setup.manager.getListenersByParameter().size(), 1u);
    EXPECT_EQ (setup.manager.findParameter (&compressor), compressor.getGainReductionParameter());
    EXPECT_EQ (setup.manager.findMeter (compressor.getGainReductionParameter()), compressor.getGainReductionMeter());

    // A renamed row shows after the refresh.
    row.name = "Drums";
    // Names only change when refreshSourceNames is called.
    setup.manager.refreshSourceNames();
    EXPECT_EQ (source->getName(), "Compressor (Drums, Slot 3)");
}

TEST (GainReductionSources, AModuleWithoutARowHasNoPosition)
{
    ManagedRack setup;
    TestModuleNode node (ModuleTypes::compressorTypeId);
    // A listener built by hand for a node that belongs to no row or rack.
    GRParameterListener listener (setup.manager, node, *node.getGainReductionParameter(), setup.rack.canvas.get());

    auto* source = setup.sourceOf (node);
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getName(), "Compressor (, Slot 0)");
    EXPECT_EQ (source->rowIndex, unknown);
    EXPECT_EQ (source->slotIndex, unknown);
    EXPECT_EQ (source->bandKey, 0);
}

TEST (GainReductionSources, TheSourceGetsTheGainAndFollowsTheIdentity)
{
    ManagedRack setup;
    auto& node = setup.rack.addRow ("Row 1").add (ModuleTypes::compressorTypeId);
    auto* parameter = node.getGainReductionParameter();
    ValueTap tap;
    setup.sourceOf (node)->addListener (&tap);

    parameter->setValueNotifyingHost (0.25f);
    // The source receives the gain, which is 1 minus the reduction: 0.25 gives 0.75 and 0 gives 1.
    EXPECT_DOUBLE_EQ (tap.last, 0.75);
    parameter->setValueNotifyingHost (0.0f);
    EXPECT_DOUBLE_EQ (tap.last, 1.0);

    const auto before = node.getUuid();
    // Changing the uuid withdraws the old identifier and republishes the source under the new one,
    // with the same name.
    node.setUuid (juce::Uuid());
    EXPECT_EQ (setup.sourceOf (GRParameterListener::identifierFor (before)), nullptr);
    auto* moved = setup.sourceOf (node);
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getName(), "Compressor (Row 1, Slot 1)");
}

TEST (GainReductionSources, ATakenIdentifierStaysWithItsHolder)
{
    ManagedRack setup;
    auto& canvas = *setup.rack.canvas;
    const juce::Identifier id ("shared_GR");

    GainReductionSourceHolder first (nullptr, &canvas);
    first.setSourceName ("first");
    first.registerPlotSource (id);
    auto* source = setup.sourceOf (id);
    ASSERT_NE (source, nullptr);

    {
        GainReductionSourceHolder second (nullptr, &canvas);
        second.registerPlotSource (id);
        // The identifier is already taken, so the second holder gets no source and the first keeps
        // its registration.
        EXPECT_EQ (second.getDspSource(), nullptr);
        EXPECT_EQ (setup.sourceOf (id), source);

        // Moving on or going away leaves the first holder's source alone.
        second.registerPlotSource ("elsewhere");
        EXPECT_EQ (setup.sourceOf (id), source);
    }

    EXPECT_EQ (setup.sourceOf (id), source);
    // Nothing the second holder registered remains once it is gone.
    EXPECT_EQ (setup.sourceOf ("elsewhere"), nullptr);
    EXPECT_EQ (first.getDspSource(), source);
    EXPECT_EQ (source->getName(), "first");

    // Its own identifier again: the registration stays, the holder is detached.
    first.registerPlotSource (id);
    EXPECT_EQ (setup.sourceOf (id), source);
    EXPECT_EQ (first.getDspSource(), nullptr);

    // An empty identifier withdraws it; without a design state nothing is published.
    first.registerPlotSource ({});
    EXPECT_EQ (setup.sourceOf (id), nullptr);

    GainReductionSourceHolder orphan (nullptr, nullptr);
    orphan.registerPlotSource (id);
    EXPECT_TRUE (orphan.getObjectId().isNull());
}

// setDspSource calls setName while holding the registrar's lock. The push from another thread
// therefore finds the lock busy and is dropped, which leaves zero pushes. join makes that push
// finish before the check.
TEST (GainReductionSources, ABusySourceLockSkipsThatValue)
{
    class PushingSource : public Tessavon::Pellomir::DspSource
    {
    public:
        explicit PushingSource (Tessavon::Pellomir::DspSourceRegistrar& r)
            : registrar (r)
        {
        }

        ~PushingSource() override { notifyDeletionCheckers(); }

        void setName (const juce::String&) override
        {
            // Called while the registrar holds its lock: a push from the audio thread is dropped.
            std::thread audio ([this] { registrar.pushValue (0.5); });
            audio.join();
        }

        juce::String getName() const override { return {}; }
        void pushBlock (const juce::AudioBuffer<double>&) override { ++pushes; }
        void prepare (double, int) override {}

        Tessavon::Pellomir::DspSourceRegistrar& registrar;
        int pushes = 0;
    };

    Tessavon::Pellomir::DspSourceRegistrar registrar;
    PushingSource source (registrar);
    registrar.setDspSource (&source);
    EXPECT_EQ (source.pushes, 0);

    // Outside the lock, a push reaches the source.
    registrar.pushValue (0.5);
    EXPECT_EQ (source.pushes, 1);
    // Detached before the source, which is declared later and so destroyed first.
    registrar.setDspSource (nullptr);
}

TEST (GainReductionSources, PushingAllocatesNothing)
{
    ManagedRack setup;
    auto& node = setup.rack.addRow ("Row 1").add (ModuleTypes::compressorTypeId);
    auto* parameter = node.getGainReductionParameter();
    ValueTap tap;
    setup.sourceOf (node)->addListener (&tap);
    // A first push before counting, so any first-use allocation is left out of the count.
    parameter->setValueNotifyingHost (0.1f);

    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 16; ++i)
        parameter->setValueNotifyingHost (0.01f * (float) i);

    EXPECT_EQ (counter.getCount(), 0);
    // The push before counting plus the sixteen in the loop make 17 blocks.
    EXPECT_EQ (tap.blocks, 17);
}

TEST (RackTraversal, FindsNodesAndDisabledRows)
{
    GraphRack rack;
    auto& row = rack.addRow ("Row 1");
    auto& gain = row.add (ModuleTypes::gainTypeId);
    auto& send = row.add (ModuleTypes::sendTypeId);

    const auto processors = Tessavon::FxRack::collectNodeProcessors (row);
    EXPECT_EQ (processors.size(), 2);
    EXPECT_EQ (Tessavon::FxRack::collectModuleProcessors (processors).size(), 2);
    EXPECT_EQ (Tessavon::FxRack::collectModuleProcessors (processors, {ModuleTypes::sendTypeId}),
               (juce::Array<Tessavon::FxRack::FxModuleProcessor*>{&send}));
    // The index is a position among the graph's direct nodes, so a module inside a row is not
    // found from the rack and gives -1.
    EXPECT_EQ (Tessavon::FxRack::indexOfNodeProcessor (row, &gain), 0);
    EXPECT_EQ (Tessavon::FxRack::indexOfNodeProcessor (rack, &row), 0);
    EXPECT_EQ (Tessavon::FxRack::indexOfNodeProcessor (rack, &gain), -1);

    EXPECT_FALSE (Tessavon::FxRack::isDisabledInHierarchy (row));
    row.enabled = false;
    EXPECT_TRUE (Tessavon::FxRack::isDisabledInHierarchy (row));
    // Disabling the row is enough for its module to report itself disabled.
    EXPECT_TRUE (gain.isDisabled());
}
} // namespace
} // namespace GainReductionSourcesTests
