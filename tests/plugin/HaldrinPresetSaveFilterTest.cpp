#include "modules/host/node/RackTraversal.h"
#include "plugin/HaldrinProcessor.h"
#include "presets/Presets.h"
#include "rack/ProcessorGraph.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

#include <map>

namespace HaldrinPresetSaveFilterTests
{
namespace
{
using Tessavon::HaldrinProcessor;

/** What every module's filter takes out of its part of a preset. */
juce::ValueTree moduleCustomState (const juce::String& position, bool staysInPreset)
{
    juce::ValueTree node ("CppModuleSessionCustomState");
    node.setProperty ("position", position, nullptr);
    node.setProperty ("stays", staysInPreset, nullptr);
    return node;
}

juce::ValueTree nodeWithChild (const juce::Identifier& type, const juce::ValueTree& child)
{
    juce::ValueTree node (type);
    node.appendChild (child, nullptr);
    return node;
}

/** The number of module nodes of each of the rack's nodes, in the outline's order. */
std::vector<int> moduleCountsOf (HaldrinProcessor& processor)
{
    std::vector<int> counts;

    for (auto* node : Tessavon::FxRack::collectNodeProcessors (*processor.getFxRack()))
    {
        const auto* row = dynamic_cast<const Tessavon::ProcessorGraph*> (node);
        counts.push_back (
            row == nullptr
                ? 0
                : Tessavon::FxRack::collectModuleProcessors (Tessavon::FxRack::collectNodeProcessors (*row)).size());
    }

    return counts;
}

/** The custom states left in the tree, by position, and whether each was meant to stay. */
std::map<juce::String, bool> customStatesIn (const juce::ValueTree& tree)
{
    std::map<juce::String, bool> found;

    if (tree.hasType ("CppModuleSessionCustomState"))
        found[tree["position"].toString()] = tree["stays"];

    for (const auto& child : tree)
        found.merge (customStatesIn (child));

    return found;
}

class HaldrinPresetSaveFilter : public ::testing::Test
{
protected:
    HaldrinProcessor processor;
};
} // namespace

TEST_F (HaldrinPresetSaveFilter, FiltersTheFirstOutlineByPositionAndLeavesTheRest)
{
    const auto counts = moduleCountsOf (processor);
    const auto withModules = std::count_if (counts.begin(), counts.end(), [] (int count) { return count > 1; });
    ASSERT_GE (withModules, 2) << "the creator rack has rows of several modules";

    // The outline as the state writes it, at the end of the "FxRack" child, each module's part
    // given a custom state; one row lacks its last part, one has a part beyond its modules, and
    // one node beyond the rack's.
    auto preset = processor.getStateTree();
    auto outline = preset.getChildWithName ("FxRack").getChildWithName ("haldrinInternals");
    ASSERT_EQ (outline.getNumChildren(), (int) counts.size());
    std::map<juce::String, bool> expected;
    auto shortenedRow = -1, lengthenedRow = -1;

    for (int i = 0; i < (int) counts.size(); ++i)
    {
        auto rackNode = outline.getChild (i);
        ASSERT_EQ (rackNode.getNumChildren(), counts[(size_t) i]) << i;

        if (counts[(size_t) i] > 1 && shortenedRow < 0)
        {
            shortenedRow = i;
            rackNode.removeChild (rackNode.getNumChildren() - 1, nullptr);
        }
        else if (counts[(size_t) i] > 1 && lengthenedRow < 0)
        {
            lengthenedRow = i;
            rackNode.appendChild (juce::ValueTree ("FxNode"), nullptr);
        }

        for (int j = 0; j < rackNode.getNumChildren(); ++j)
        {
            const auto position = juce::String (i) + "/" + juce::String (j);
            const auto stays = j >= counts[(size_t) i];
            rackNode.getChild (j).appendChild (moduleCustomState (position, stays), nullptr);

            if (stays)
                expected[position] = true;
        }
    }

    outline.appendChild (nodeWithChild ("RackNode", nodeWithChild ("FxNode", moduleCustomState ("beyond", true))),
                         nullptr);
    expected["beyond"] = true;

    // A later outline nearer the root is not the first one depth first.
    auto decoy = outline.createCopy();
    preset.appendChild (decoy, nullptr);
    const auto decoyBefore = decoy.createCopy();

    processor.onBeforePresetSave ({}, preset);

    EXPECT_EQ (customStatesIn (outline), expected);
    EXPECT_TRUE (decoy.isEquivalentTo (decoyBefore));
}

TEST_F (HaldrinPresetSaveFilter, LeavesATreeWithoutTheOutlineAsItIs)
{
    auto preset = processor.getStateTree();
    preset.getChildWithName ("FxRack").removeChild (
        preset.getChildWithName ("FxRack").getChildWithName ("haldrinInternals"), nullptr);
    preset.appendChild (nodeWithChild ("RackNode", nodeWithChild ("FxNode", moduleCustomState ("0/0", true))), nullptr);
    const auto before = preset.createCopy();

    processor.onBeforePresetSave ({}, preset);

    EXPECT_TRUE (preset.isEquivalentTo (before));
}

TEST_F (HaldrinPresetSaveFilter, APresetSavedThroughTheCreatorsManagerIsFiltered)
{
    // Runs ahead of the processor: gives every module part of the outline a custom state.
    struct Injector : public ZibPresetMenu::Presets::Listener
    {
        void onBeforePresetSave (const juce::File&, juce::ValueTree& tree) override
        {
            const auto outline = tree.getChildWithName ("FxRack").getChildWithName ("haldrinInternals");

            for (auto rackNode : outline)
                for (auto fxNode : rackNode)
                {
                    fxNode.appendChild (moduleCustomState ("any", false), nullptr);
                    ++injected;
                }
        }

        int injected = 0;
    };

    auto* presets = processor.getCreatorPresets();
    ASSERT_NE (presets, nullptr);
    Injector injector;
    presets->removeListener (&processor);
    presets->addListener (&injector);
    presets->addListener (&processor);

    const auto file = juce::File::createTempFile (".preset");
    presets->saveCurrentStateAsPreset (file, {});
    presets->removeListener (&injector);

    juce::FileInputStream stream (file);
    const auto saved = juce::ValueTree::readFromStream (stream);
    file.deleteFile();

    ASSERT_GT (injector.injected, 0);
    ASSERT_TRUE (saved.isValid());
    EXPECT_TRUE (saved.getChildWithName ("FxRack").getChildWithName ("haldrinInternals").isValid());
    EXPECT_TRUE (customStatesIn (saved).empty());
}
} // namespace HaldrinPresetSaveFilterTests
