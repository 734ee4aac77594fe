/*
 * One test builds a rack of two rows in one stage, adds modules, and then inserts a third row at
 * the front. Because node ids grow with every node, this makes row order differ from id order. It
 * checks that module positions, gain-reduction source names, stage grouping and sidechain sources
 * all follow row order, and that they renumber when the front row is removed. The fixture's insert
 * returns the new module or throws, and grSourceName finds a module's gain-reduction source in the
 * rack's canvas state by an id made from its uuid.
 */
#include "LatencyTestSupport.h"
#include "canvas/state/CanvasState.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/gainreduction/GRParameterListener.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModulePosition.h"
#include "modules/host/node/RackTraversal.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace RackRowOrderTests
{
using namespace Tessavon;
using namespace Tessavon::FxRack;

class RackRowOrderTest : public ::testing::Test
{
protected:
    void SetUp() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }

    // Throws rather than returning null, so a failed insert ends the test with the type in the
    // message.
    FxModuleProcessor& insert (ProcessorRow& row, const juce::String& typeId, int index)
    {
        auto node = row.insertFxNode (typeId, index);
        auto* module = node != nullptr ? dynamic_cast<FxModuleProcessor*> (node->getProcessor()) : nullptr;

        if (module == nullptr)
            throw std::runtime_error ("no module of type " + typeId.toStdString());

        return *module;
    }

    juce::String grSourceName (Processor& rack, const FxModuleProcessor& module) const
    {
        const auto id = GRParameterListener::identifierFor (module.getUuid());
        auto* source = rack.getRackCanvasState()->findObject<GainReductionPlotSource> (id);
        // "(none)" when no source exists, so a missing source shows up as a name mismatch.
        return source != nullptr ? source->getName() : juce::String ("(none)");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    // Declared after ui, which it reads, so ui is constructed first and outlives it.
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};
    KestraTest::LatencyTestFront front;
};

// Node ids grow with every node, a graph's input and output nodes among them (made at the first
// prepare): a row inserted before the others, or a module before others in its row, comes last
// by id. Places, names, stages and side-chain sources follow the row order all the same.
TEST_F (RackRowOrderTest, PlacesStagesAndSidechainSourcesFollowTheRowOrderAfterInsertionsAtTheFront)
{
    namespace Types = ModuleTypes;
    Processor rack (front);
    front.rack = &rack;
    // Flow 1 puts the second row in the first row's stage, as the later stages[1] == {a, b} shows.
    KestraTest::setRowFlows (rack, {0, 1});
    rack.prepareToPlay (64000.0, 64);

    auto* a = rack.getRackRows()[0];
    auto* b = rack.getRackRows()[1];
    auto& compressorA = insert (*a, Types::compressorTypeId, 0);
    // Inserted at slot 0, so the send ends up before the compressor in row a.
    auto& sendA = insert (*a, Types::sendTypeId, 0);
    auto& compressorB = insert (*b, Types::compressorTypeId, 0);

    // The new row goes to index 0 and moves a and b to indices 1 and 2.
    rack.addRow (0);
    auto* n = rack.getRackRows()[0];
    auto& limiterN = *KestraTest::addLimiter (*n, 1.0);
    auto& sendN = insert (*n, Types::sendTypeId, 0);

    ASSERT_EQ (rack.getRackRows(), (juce::Array<ProcessorRow*>{n, a, b}));

    struct Place
    {
        FxModuleProcessor* module;
        const char* rowName;
        int rowIndex, slotIndex;
        const char* grSource; // null for modules without one
    };

    // Row names and gain-reduction names count from 1, while indices count from 0, so compressorA
    // at slot index 1 is "Slot 2".
    const Place places[] = {
        {&sendN, "Row 1", 0, 0, nullptr},
        {&limiterN, "Row 1", 0, 1, nullptr},
        {&sendA, "Row 2", 1, 0, nullptr},
        {&compressorA, "Row 2", 1, 1, "Compressor (Row 2, Slot 2)"},
        {&compressorB, "Row 3", 2, 0, "Compressor (Row 3, Slot 1)"},
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.module->getAudioProcessor().getName() + " of " + place.rowName);
        const auto position = ModulePosition::of (*place.module);
        EXPECT_EQ (position.rowName, juce::String (place.rowName));
        EXPECT_EQ (position.rowIndex, place.rowIndex);
        EXPECT_EQ (position.slotIndex, place.slotIndex);

        if (place.grSource != nullptr)
            EXPECT_EQ (grSourceName (rack, *place.module), juce::String (place.grSource));
    }

    // The front row forms a stage of its own, ahead of the stage that holds a and b.
    const auto stages = groupNodesIntoStages (rack);
    ASSERT_EQ (stages.size(), 2);
    EXPECT_EQ (stages[0], (Stage{n}));
    EXPECT_EQ (stages[1], (Stage{a, b}));

    // Each compressor lists the sends before it in row order; selecting the first row's send
    // delays its input by the limiter after that send, in the stage before.
    struct Sidechain
    {
        FxModuleProcessor* compressor;
        std::vector<FxModuleProcessor*> listed;
    };

    const Sidechain sidechains[] = {
        {&compressorA, {&sendN, &sendA}},
        {&compressorB, {&sendN, &sendA}},
    };

    for (const auto& sidechain : sidechains)
    {
        SCOPED_TRACE (ModulePosition::of (*sidechain.compressor).rowName);
        auto& input = *sidechain.compressor->getSidechainInput();
        const auto sources = input.getSources();

        for (auto* send : sidechain.listed)
            EXPECT_EQ (sources.count (send->getSend()->getSourceId()), 1u);

        input.selectSource (sendN.getSend()->getSourceId());
        EXPECT_EQ (input.getCurrentSourceId(), sendN.getSend()->getSourceId());
        EXPECT_EQ (input.getDelaySamples(), 64);
    }

    // Taking the front row away moves the others back.
    rack.removeFxNode (rack.getChain()[0], true);
    EXPECT_EQ (ModulePosition::of (compressorB).rowIndex, 1);
    // The names are rebuilt for the new places, so compressorA is now in Row 1.
    EXPECT_EQ (grSourceName (rack, compressorA), "Compressor (Row 1, Slot 2)");
    EXPECT_EQ (grSourceName (rack, compressorB), "Compressor (Row 2, Slot 1)");
}
} // namespace RackRowOrderTests
