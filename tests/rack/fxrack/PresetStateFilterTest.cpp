/*
 * Tests how the rack filters a preset tree before it is saved. The fixture gives the rack's first
 * row a gain module followed by a compressor. The helpers build PARAM records and FxNode trees.
 * makePresetTree builds both the unfiltered input and the tree the filter must produce, so the
 * tests can hand the input to onBeforePresetSave and compare. The tests also walk a tree with
 * applyStateFilterRecursively and save a real preset through the rack's preset manager.
 */
#include "modules/host/state/PresetStateFilter.h"
#include "RackTestFront.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
class PresetStateFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
        // The positional filtering in makePresetTree relies on this order: gain at position 0,
        // compressor at position 1.
        auto* row = rack.getRackRows().getFirst();
        row->insertFxNode (ModuleTypes::gainTypeId, 0);
        row->insertFxNode (ModuleTypes::compressorTypeId, 1);
    }

    // Declared first, so JUCE is initialised before the front and rack are built.
    juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::RackTestFront front;
    Processor rack{front};
};

// Builds a "PARAM" node that has the given properties and nothing else.
juce::ValueTree param (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree node{"PARAM"};

    for (const auto& [name, value] : properties)
        node.setProperty (name, value, nullptr);

    return node;
}

juce::ValueTree withChildren (juce::ValueTree node, std::initializer_list<juce::ValueTree> children)
{
    for (const auto& child : children)
        node.appendChild (child, nullptr);

    return node;
}

// The state children go under a ZibboParamTree child, beside the FxNodeType property.
juce::ValueTree fxNode (const char* typeId, std::initializer_list<juce::ValueTree> stateChildren)
{
    juce::ValueTree node{"FxNode"};
    node.setProperty ("FxNodeType", typeId, nullptr);
    node.appendChild (withChildren (juce::ValueTree{"ZibboParamTree"}, stateChildren), nullptr);
    return node;
}

juce::ValueTree customState()
{
    return withChildren (juce::ValueTree{"CppModuleSessionCustomState"}, {juce::ValueTree{"Steps"}});
}

juce::ValueTree oversampling()
{
    return param ({{"paramId", "oversampling"}, {"index", 0}, {"name", "OS"}, {"value", 2}});
}

juce::ValueTree threshold()
{
    return param ({{"paramId", "threshold"}, {"index", 3}, {"name", "Threshold"}, {"value", -12.0}});
}

/** A rack preset tree: row 0 with three module nodes (the rack's row has two modules) and the
    row's own parameters, row 1 (the rack has no second row), and a parameter outside "FxRack".
    With `filtered`, the tree as the filter must leave it. */
juce::ValueTree makePresetTree (bool filtered)
{
    auto mappedOversampling = oversampling();
    mappedOversampling.setProperty ("mappedParameter", 7, nullptr);
    auto gainReduction =
        param ({{"paramId", "gainReduction"}, {"macroParameter", 2}, {"macroParameterCurveType", 1}, {"value", 0.3}});
    // A record without paramId; the expected tree keeps every copy of it unchanged.
    const auto unnamed = param ({{"value", 0.5}});

    // The expected results. At position 1, the rack's compressor, the plain oversampling record
    // goes, and the mapped oversampling and gainReduction records keep only their id and mapping
    // properties.
    if (filtered)
    {
        mappedOversampling = param ({{"paramId", "oversampling"}, {"mappedParameter", 7}});
        gainReduction = param ({{"paramId", "gainReduction"}, {"macroParameter", 2}, {"macroParameterCurveType", 1}});
    }

    // The first node names another type: nodes are filtered by position.
    auto first =
        filtered ? fxNode (ModuleTypes::compressorTypeId, {threshold(), unnamed.createCopy(), juce::ValueTree{"Other"}})
                 : fxNode (ModuleTypes::compressorTypeId,
                           {customState(), threshold(), unnamed.createCopy(), juce::ValueTree{"Other"}});
    auto second = filtered ? fxNode (ModuleTypes::gainTypeId, {mappedOversampling, gainReduction})
                           : fxNode (ModuleTypes::gainTypeId, {oversampling(), mappedOversampling, gainReduction});
    // The rack has no module at position 2, so the third node stays as it is.
    auto third = fxNode (ModuleTypes::gainTypeId, {customState(), oversampling()});

    // The row's NonModuleParams, all of row 1 and the oversampling record outside FxRack are
    // identical in both trees, so the filter must not touch them.
    auto row0 = withChildren (juce::ValueTree{"RackNode"},
                              {withChildren (juce::ValueTree{"FxNodes"}, {first, second, third}),
                               withChildren (juce::ValueTree{"NonModuleParams"}, {oversampling()})});
    auto row1 = withChildren (juce::ValueTree{"RackNode"},
                              {withChildren (juce::ValueTree{"FxNodes"},
                                             {fxNode (ModuleTypes::gainTypeId, {customState(), oversampling()})})});

    return withChildren (juce::ValueTree{"rackProcessorSaveTree"},
                         {withChildren (juce::ValueTree{"FxRack"}, {row0, row1}), oversampling()});
}

bool containsNodeOfType (const juce::ValueTree& tree, const juce::Identifier& type)
{
    // Depth-first search, the root included; it stops at the first match.
    if (tree.hasType (type))
        return true;

    for (const auto& child : tree)
        if (containsNodeOfType (child, type))
            return true;

    return false;
}
} // namespace

TEST_F (PresetStateFilterTest, TheRackFiltersEachModuleNodeWithTheModuleAtItsPosition)
{
    auto tree = makePresetTree (false);
    // The filter edits the tree in place; no file is needed for it.
    rack.onBeforePresetSave ({}, tree);

    const auto expected = makePresetTree (true);
    // isEquivalentTo compares types, properties and children in order, so a removed or reordered
    // child fails the check.
    EXPECT_TRUE (tree.isEquivalentTo (expected)) << tree.toXmlString() << "\nexpected:\n" << expected.toXmlString();
}

TEST_F (PresetStateFilterTest, TreesWithoutRackOrModuleListsAreLeftAsTheyAre)
{
    // One tree has no FxRack, and one has a RackNode without FxNodes; both must come back
    // unchanged, custom state and oversampling included.
    const juce::ValueTree cases[] = {
        withChildren (juce::ValueTree{"rackProcessorSaveTree"}, {customState(), oversampling()}),
        withChildren (juce::ValueTree{"rackProcessorSaveTree"},
                      {withChildren (juce::ValueTree{"FxRack"},
                                     {withChildren (juce::ValueTree{"RackNode"}, {customState(), oversampling()})})}),
    };

    for (const auto& original : cases)
    {
        auto tree = original.createCopy();
        rack.onBeforePresetSave ({}, tree);
        EXPECT_TRUE (tree.isEquivalentTo (original)) << tree.toXmlString();
    }
}

TEST_F (PresetStateFilterTest, TheWalkDoesNotDescendIntoWhatItRemoved)
{
    auto tree =
        withChildren (juce::ValueTree{"Root"},
                      {withChildren (juce::ValueTree{"Drop"}, {juce::ValueTree{"Keep"}}),
                       withChildren (juce::ValueTree{"Keep"}, {juce::ValueTree{"Drop"}, juce::ValueTree{"Keep"}})});
    juce::StringArray visited;

    // The callback returns true for nodes to remove.
    applyStateFilterRecursively (tree,
                                 [&visited] (juce::ValueTree node)
                                 {
                                     visited.add (node.getType().toString());
                                     return node.hasType ("Drop");
                                 });

    // The root is not passed to the callback, and children are visited last first, each before its
    // own children. The Keep inside the removed Drop is never visited.
    EXPECT_EQ (visited, juce::StringArray ({"Keep", "Keep", "Drop", "Drop"}));
    EXPECT_TRUE (tree.isEquivalentTo (
        withChildren (juce::ValueTree{"Root"}, {withChildren (juce::ValueTree{"Keep"}, {juce::ValueTree{"Keep"}})})));
}

TEST_F (PresetStateFilterTest, APresetSavedThroughTheRacksManagerIsFiltered)
{
    // Runs ahead of the rack: gives the first module node a custom state and an unmapped
    // "oversampling" record, which no built-in module writes itself.
    struct Injector : public ZibPresetMenu::Presets::Listener
    {
        void onBeforePresetSave (const juce::File&, juce::ValueTree& tree) override
        {
            // Path: FxRack, then the first RackNode, its FxNodes, and the first module node.
            auto state = tree.getChildWithName ("FxRack").getChild (0).getChildWithName ("FxNodes").getChild (0);
            ASSERT_TRUE (state.isValid());
            state.appendChild (customState(), nullptr);
            state.appendChild (oversampling(), nullptr);
            injected = true;
        }

        bool injected = false;
    };

    auto& presets = rack.getPresets();
    Injector injector;
    // Adding the rack again after the injector puts it later in the listener list, so the injector
    // edits the tree first.
    presets.removeListener (&rack);
    presets.addListener (&injector);
    presets.addListener (&rack);

    // A temporary file, deleted once it has been read back.
    const auto file = juce::File::createTempFile (".preset");
    presets.saveCurrentStateAsPreset (file, {});
    presets.removeListener (&injector);

    juce::FileInputStream stream (file);
    const auto saved = juce::ValueTree::readFromStream (stream);
    file.deleteFile();

    ASSERT_TRUE (injector.injected);
    ASSERT_TRUE (saved.isValid());
    const auto firstNode = saved.getChildWithName ("FxRack").getChild (0).getChildWithName ("FxNodes").getChild (0);
    EXPECT_TRUE (firstNode.isValid());
    // The custom state appended by the injector must not reach the file.
    EXPECT_FALSE (containsNodeOfType (saved, "CppModuleSessionCustomState"));

    // The unmapped oversampling record added to the first module node must be gone.
    for (const auto& child : firstNode)
        EXPECT_NE (child["paramId"].toString(), "oversampling");
}
