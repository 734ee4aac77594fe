/*
 * Tests how the parameter manager restores a saved rack tree. It reads macro assignments from each
 * row's non-module records and each module's records, names the macros, writes MacroSettings nodes
 * into the tree and registers the used macros with the host. A fake rack of rows stands in for the
 * real one: each row has two row parameters and two gain modules, and the rack has a rack-wide
 * oversampling parameter. The fixture points the rack back at the manager so the rack can report
 * its macros. The first restore hands the macros it uses to the front and destroys the rest; later
 * restores only reassign.
 */
#include "../MacroTestFakes.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MappableNonModuleParameter.h"
#include "parameters/managers/ParameterManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
/** A row parameter that macros can drive. */
struct RowParameter : public MappableNonModuleParameter
{
    explicit RowParameter (const char* id)
        : MappableNonModuleParameter (juce::ParameterID{id, 1}, id)
    {
    }

    // Plain float storage: setValue keeps whatever it is given, and text parses as a float.
    float value = 1.0f;
    juce::NormalisableRange<float> range{0.0f, 1.0f};

    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 1.0f; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
};

/** A row of the rack as the restore sees it: its two parameters and two gain modules. */
class FakeRow : public KestraTest::StubProcessor, public RackRowContext, public ModuleRowContext
{
public:
    // Adds the two row parameters, keeping raw pointers to them for the tests, and makes two gain
    // modules hosted by the given rack with this row as their row context.
    explicit FakeRow (RackContext& rack)
    {
        addParameter (enabled = new RowParameter ("rowEnabled"));
        addParameter (mix = new RowParameter ("rowMix"));

        for (int i = 0; i < 2; ++i)
            modules.push_back (std::make_unique<CppFxModuleProcessor> ("vx_cppfx_gain", &rack, this,
                                                                       FxModuleProcessor::ModuleHostCallbacks{}));
    }

    // Modules are listed in creation order; in the tests the first FxNode's records land on
    // gain(0) and the second's on gain(1).
    juce::Array<FxModuleProcessor*> getModuleNodes() const override
    {
        juce::Array<FxModuleProcessor*> nodes;

        for (const auto& module : modules)
            nodes.add (module.get());

        return nodes;
    }

    // Listener hooks do nothing, and the row is never idle, disabled or mono-in-stereo-out.
    void addListener (RackRowContext::Listener*) override {}
    void removeListener (RackRowContext::Listener*) override {}
    bool isIdleInHierarchy() const override { return false; }
    bool isDisabledInHierarchy() const override { return false; }
    bool isMonoInStereoOut() const override { return false; }

    // Returns that module's gain/gain parameter; module must be 0 or 1.
    juce::RangedAudioParameter& gain (int module) const
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (modules[(size_t) module]->getParameterById ("gain/gain"));
    }

    RowParameter* enabled = nullptr;
    RowParameter* mix = nullptr;
    std::vector<std::unique_ptr<CppFxModuleProcessor>> modules;
};

/** The rack's macro side and its rows, with a rack-wide oversampling parameter. */
class FakeModuleRack : public KestraTest::FakeRack, public RackContext
{
public:
    explicit FakeModuleRack (int numRows)
    {
        for (int i = 0; i < numRows; ++i)
            rows.push_back (std::make_unique<FakeRow> (*this));

        rackProcessor.addParameter (oversampling = new OversamplingParameter (oversamplingManager));
        oversamplingManager.attach (oversampling);
    }

    ~FakeModuleRack() override
    {
        // As the rack does: each row's removal is announced before the row goes.
        for (const auto& row : rows)
            oversamplingManager.rowRemoved (*this, *row);

        rows.clear();
    }

    // Forwards to the fixture's manager, which must be set before anything asks for macros.
    const juce::Array<MacroParameter*>& getMacros() const override { return manager->getMacros(); }
    bool hasActiveEditor() const override { return editorOpen; }

    juce::Array<RackRowContext*> getRows() const override
    {
        juce::Array<RackRowContext*> list;

        for (const auto& row : rows)
            list.add (row.get());

        return list;
    }

    void addListener (RackContext::Listener*) override {}
    void removeListener (RackContext::Listener*) override {}
    // The rack always reports a restore in progress and is never prepared.
    bool isRestoringState() const override { return true; }
    bool isPrepared() const override { return false; }
    void markCurrentPresetModified() override {}
    // oversamplingManager is mutable so that this const getter can return a non-const pointer.
    OversamplingManager* getOversamplingManager() const override { return &oversamplingManager; }

    FakeRow& row (int index) const { return *rows[(size_t) index]; }

    // Set and cleared by the fixture, which owns the ParameterManager.
    ParameterManager* manager = nullptr;
    bool editorOpen = false;
    std::vector<std::unique_ptr<FakeRow>> rows;
    mutable OversamplingManager oversamplingManager{*this};
    OversamplingParameter* oversampling = nullptr;
};

// A PARAM record keyed by paramId, carrying any further properties the restore reads.
juce::ValueTree makeRecord (const char* parameterId,
                            std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree record{"PARAM"};
    record.setProperty ("paramId", parameterId, nullptr);

    for (const auto& [name, value] : properties)
        record.setProperty (name, value, nullptr);

    return record;
}

/** A "RackNode" with the given row records and, per module, its records. */
juce::ValueTree makeRowTree (std::vector<juce::ValueTree> rowRecords, std::vector<std::vector<juce::ValueTree>> modules)
{
    // RackNode holds FxNodes, with one FxNode per module nesting FxNodeParams and then PARAMS,
    // followed by NonModuleParams holding the row's own PARAMS.
    juce::ValueTree rowTree{"RackNode"};
    juce::ValueTree rowParams{"PARAMS"};

    for (auto& record : rowRecords)
        rowParams.appendChild (record, nullptr);

    juce::ValueTree nonModule{"NonModuleParams"};
    nonModule.appendChild (rowParams, nullptr);

    juce::ValueTree fxNodes{"FxNodes"};

    for (auto& records : modules)
    {
        juce::ValueTree params{"PARAMS"};

        for (auto& record : records)
            params.appendChild (record, nullptr);

        juce::ValueTree nodeParams{"FxNodeParams"};
        nodeParams.appendChild (params, nullptr);
        juce::ValueTree fxNode{"FxNode"};
        fxNode.appendChild (nodeParams, nullptr);
        fxNodes.appendChild (fxNode, nullptr);
    }

    rowTree.appendChild (fxNodes, nullptr);
    rowTree.appendChild (nonModule, nullptr);
    return rowTree;
}

juce::ValueTree makeRackTree (std::vector<juce::ValueTree> rows)
{
    // Rows go under FxRack inside the root, and the restore adds MacroSettings to this root.
    juce::ValueTree root{"rackProcessorSaveTree"};
    juce::ValueTree fxRack{"FxRack"};

    for (auto& row : rows)
        fxRack.appendChild (row, nullptr);

    root.appendChild (fxRack, nullptr);
    return root;
}

class ParameterManagerRestoreTest : public ::testing::Test
{
protected:
    // Three rows by default. The manager is built after the rack, since the members are declared
    // in that order, and the rack is then pointed back at it.
    explicit ParameterManagerRestoreTest (int numRows = 3)
        : rack (numRows)
        , manager (front, rack)
    {
        rack.manager = &manager;
    }

    // Clears the back pointer before the members are destroyed, manager first.
    ~ParameterManagerRestoreTest() override { rack.manager = nullptr; }

    // Finds a live macro by id, or returns null once a restore has destroyed it.
    MacroParameter* macro (const char* parameterId) const
    {
        for (auto* m : manager.getMacros())
            if (m->getParameterID() == parameterId)
                return m;

        return nullptr;
    }

    static bool isAssigned (const MacroParameter* m, juce::RangedAudioParameter& target)
    {
        return m != nullptr && m->getAssignment (&target) != nullptr;
    }

    // afterMapping is passed through, and the tests use it to see what the front holds when it
    // runs.
    void restore (const juce::ValueTree& tree, const std::function<void()>& afterMapping = {})
    {
        manager.restoreState (tree, rack, afterMapping);
    }

    KestraTest::FakeProcessorFront front;
    FakeModuleRack rack;
    ParameterManager manager;
};
} // namespace

TEST_F (ParameterManagerRestoreTest, MacroNodesAreAddedToTheTreeAndNamedFromTheFirstRow)
{
    // Macro 3 drives a gain, so that it outlives the first restore.
    auto firstRow = makeRowTree ({}, {{makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_03"}})}});
    // Legacy names are stored as macroName_N properties on the first row's PARAMS node.
    auto legacy = firstRow.getChildWithName ("NonModuleParams").getChildWithName ("PARAMS");
    legacy.setProperty ("macroName_3", "Drive", nullptr);
    legacy.setProperty ("macroName_4", "", nullptr);
    auto tree = makeRackTree ({firstRow});

    restore (tree);

    const auto settings = tree.getChildWithName ("MacroSettings");
    // The first restore writes one node per macro, each typed with its parameter id.
    ASSERT_EQ (settings.getNumChildren(), ParameterManager::numMacros);

    for (int i = 0; i < settings.getNumChildren(); ++i)
        EXPECT_EQ (settings.getChild (i).getType().toString(), getMacroParameterId (i));

    // The legacy name Drive is copied into node 3 and onto the macro, and the empty legacy name
    // for macro 4 writes no property.
    EXPECT_EQ (settings.getChild (3)["name"].toString(), "Drive");
    EXPECT_EQ (macro ("MacroParameter_03")->getName (100), "Drive");
    EXPECT_FALSE (settings.getChild (4).hasProperty ("name"));

    // A node's own name wins over the legacy one.
    settings.getChild (3).setProperty ("name", "Own", nullptr);
    // settings shares its data with the tree, so this second restore sees the node's own name.
    restore (tree);
    EXPECT_EQ (macro ("MacroParameter_03")->getName (100), "Own");
}

TEST_F (ParameterManagerRestoreTest, OnlyTheRecordsOfTheTreeAreAssigned)
{
    // Left over from an earlier state: every one of these is cleared.
    auto& thirdRow = rack.row (2);
    // Macro 7 drives the third row's gain and mix, and the mix and the oversampling parameter
    // carry indices; the tree mentions none of this.
    manager.getMacros()[7]->addAssignedParameter (&thirdRow.gain (0), &thirdRow);
    manager.getMacros()[7]->addAssignedParameter (thirdRow.mix, &thirdRow);
    thirdRow.mix->setMacroIndex (7);
    rack.oversampling->setMacroIndex (7);
    rack.oversampling->setAutomationIndex (2);

    // Row 0 has both row parameters naming macro 3, the second also with a mappedParameter, and
    // module 0's gain naming macro 5 with a range start of 0.25. Module 1 has a record for an
    // unknown parameter on macro 6 and a gain record naming macro 99. Row 1 is empty, and row 2
    // gets no tree at all.
    const auto tree = makeRackTree ({
        makeRowTree (
            {makeRecord ("rowMix", {{"macroParameter", "MacroParameter_03"}}),
             makeRecord ("rowEnabled", {{"macroParameter", "MacroParameter_03"}, {"mappedParameter", "Slot1"}})},
            {{makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_05"},
                                        {"mappedParameter", "Slot2"},
                                        {"macroParameterRangeStart", 0.25}})},
             {makeRecord ("noSuchParameter", {{"macroParameter", "MacroParameter_06"}}),
              makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_99"}})}}),
        makeRowTree ({}, {}),
    });

    restore (tree);

    auto& first = rack.row (0);
    EXPECT_TRUE (isAssigned (macro ("MacroParameter_03"), *first.mix));
    EXPECT_EQ (first.mix->getMacroIndex(), 3);
    // The rowEnabled record that also carries a mappedParameter is expected to leave rowEnabled
    // unassigned, while the gain record that carries one is assigned.
    EXPECT_FALSE (isAssigned (macro ("MacroParameter_03"), *first.enabled));
    EXPECT_EQ (first.enabled->getMacroIndex(), -1);

    auto* assignment = macro ("MacroParameter_05")->getAssignment (&first.gain (0));
    ASSERT_NE (assignment, nullptr);
    EXPECT_FLOAT_EQ (assignment->getRangeStart(), 0.25f);
    // Nothing was assigned to macro 6, so the first restore destroyed it.
    EXPECT_EQ (macro ("MacroParameter_06"), nullptr);

    // No macro may still drive the third row's targets, and the indices set beforehand are back at
    // -1.
    for (auto* m : manager.getMacros())
        for (auto* target : {&thirdRow.gain (0), static_cast<juce::RangedAudioParameter*> (thirdRow.mix)})
            EXPECT_FALSE (isAssigned (m, *target)) << m->getParameterID();

    EXPECT_EQ (thirdRow.mix->getMacroIndex(), -1);
    EXPECT_EQ (rack.oversampling->getMacroIndex(), -1);
    EXPECT_EQ (rack.oversampling->getAutomationIndex(), -1);
}

TEST_F (ParameterManagerRestoreTest, TheFirstRestoreHandsTheUsedMacrosToTheFrontAndDestroysTheRest)
{
    // The row record names macro 10 before the module record names macro 3.
    const auto tree =
        makeRackTree ({makeRowTree ({makeRecord ("rowMix", {{"macroParameter", "MacroParameter_10"}})},
                                    {{makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_03"}})}})});
    std::vector<int> frontSizesInAfterMapping;

    restore (tree, [&] { frontSizesInAfterMapping.push_back (front.getParameters().size()); });

    // afterMapping runs once, while the front still holds no parameters, so the used macros are
    // handed over only after it.
    EXPECT_EQ (frontSizesInAfterMapping, std::vector<int>{0});
    // The front receives the two used macros in index order, 03 then 10, and the manager keeps
    // only those two.
    ASSERT_EQ (front.getParameters().size(), 2);
    EXPECT_EQ (dynamic_cast<MacroParameter*> (front.getParameters()[0])->getParameterID(), "MacroParameter_03");
    EXPECT_EQ (dynamic_cast<MacroParameter*> (front.getParameters()[1])->getParameterID(), "MacroParameter_10");
    EXPECT_EQ (manager.getMacros().size(), 2);
    EXPECT_TRUE (manager.areHostParametersRegistered());

    // Later trees neither add nor remove host parameters; a destroyed macro assigns nothing.
    const auto later =
        makeRackTree ({makeRowTree ({}, {{makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_05"}})},
                                         {makeRecord ("gain/gain", {{"macroParameter", "MacroParameter_10"}})}})});
    restore (later);

    EXPECT_EQ (front.getParameters().size(), 2);
    EXPECT_EQ (manager.getMacros().size(), 2);
    // The later tree gets MacroSettings nodes only for the two surviving macros. Macro 5 no longer
    // exists, so its record is dropped; macro 10 moves to module 1's gain; and macro 3, named by
    // no record, loses its earlier assignment.
    EXPECT_EQ (later.getChildWithName ("MacroSettings").getNumChildren(), 2);
    EXPECT_TRUE (isAssigned (macro ("MacroParameter_10"), rack.row (0).gain (1)));
    EXPECT_TRUE (macro ("MacroParameter_03")->getAssignments().empty());
}

TEST_F (ParameterManagerRestoreTest, TheDesignIsResetOnlyWithoutAnOpenEditor)
{
    // The first pass runs without an editor and the second with one.
    for (const bool editorOpen : {false, true})
    {
        SCOPED_TRACE (editorOpen);
        // The design is fetched afresh on each pass and marked, so the check below shows whether
        // the restore reset it.
        auto design = manager.getCanvasState().getGuiTree();
        design.setProperty ("marker", 1, nullptr);
        rack.editorOpen = editorOpen;

        restore (makeRackTree ({}));

        EXPECT_EQ (manager.getCanvasState().getGuiTree().hasProperty ("marker"), editorOpen);
    }
}
