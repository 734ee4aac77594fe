/*
 * Checks the process-wide preset settings and the embedded rack tree that the plugin shares. Each
 * getter is called twice and compared by address, so a second call must return the same object
 * instead of building a new one. The rack tests follow the data from the raw bytes, through the
 * shared block, to the parsed tree and a deep copy of it, and compare each stage with the one
 * before.
 */
#include "plugin/CreatorPresetConfig.h"
#include "plugin/EmbeddedCreatorRack.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstring>
#include <functional>

TEST (CreatorPresetConfig, IsEnabledWithoutAFactoryArchiveAndMadeOncePerProcess)
{
    const auto& config = Tessavon::getCreatorPresetConfig();
    EXPECT_TRUE (config.enabled);
    EXPECT_EQ (config.factoryPresetsZip, nullptr);
    EXPECT_EQ (config.factoryPresetsZipSize, 0);
    EXPECT_TRUE (config.label.isEmpty());
    EXPECT_TRUE (config.presetsFolder.isEmpty());
    EXPECT_TRUE (config.presetExtension.isEmpty());
    EXPECT_FALSE (config.keepXmlPresets);
    // A second call must return the same address, so the config is built once and then reused.
    EXPECT_EQ (&Tessavon::getCreatorPresetConfig(), &config);
}

TEST (CreatorPresetConfig, TheSharedRackBlockHoldsTheEmbeddedRackTree)
{
    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    ASSERT_EQ (block.getSize(), Tessavon::EmbeddedData::creatorRackTreeSize);
    // The block must match the embedded array byte for byte, not just parse to the same tree.
    EXPECT_EQ (std::memcmp (block.getData(), Tessavon::EmbeddedData::creatorRackTree, block.getSize()), 0);
    EXPECT_TRUE (juce::ValueTree::readFromData (block.getData(), block.getSize()).hasType ("rackProcessorSaveTree"));
    EXPECT_EQ (&Tessavon::getEmbeddedRackTreeBlock(), &block);
}

// The parsed tree is the block's, and a copy shares nothing with it: changing a copy's nodes,
// properties and arrays leaves the tree as read.
TEST (CreatorPresetConfig, CopiesOfTheParsedRackTreeShareNothingWithIt)
{
    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    const auto& tree = Tessavon::getEmbeddedRackTree();
    const auto asRead = juce::ValueTree::readFromData (block.getData(), block.getSize());
    // The shared parsed tree must equal a fresh parse of the same block.
    ASSERT_TRUE (tree.isEquivalentTo (asRead));
    EXPECT_EQ (&Tessavon::getEmbeddedRackTree(), &tree);

    auto copy = Tessavon::copyEmbeddedRackTree();
    ASSERT_TRUE (copy.isEquivalentTo (tree));
    auto arrays = 0;

    // Walks the copy depth first, adding to every array-valued property and setting a "changed"
    // property on each node. Any node or array that the copy shared with the tree would then show
    // up in the comparison at the end.
    std::function<void (juce::ValueTree)> changeAll = [&] (juce::ValueTree node)
    {
        for (int i = 0; i < node.getNumProperties(); ++i)
            if (auto* array = node[node.getPropertyName (i)].getArray())
                array->add ("changed"), ++arrays;

        node.setProperty ("changed", true, nullptr);

        for (auto child : node)
            changeAll (child);
    };

    changeAll (copy);
    copy.appendChild (juce::ValueTree ("Added"), nullptr);
    // Without at least one array property the array branch would never run, and the final check
    // would prove nothing about arrays.
    EXPECT_GT (arrays, 0);
    EXPECT_TRUE (tree.isEquivalentTo (asRead));
}
