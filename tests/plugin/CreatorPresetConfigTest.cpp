#include "plugin/CreatorPresetConfig.h"
#include "plugin/EmbeddedCreatorRack.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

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
    EXPECT_EQ (&Tessavon::getCreatorPresetConfig(), &config);
}

TEST (CreatorPresetConfig, TheSharedRackBlockHoldsTheEmbeddedRackTree)
{
    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    ASSERT_EQ (block.getSize(), Tessavon::EmbeddedData::creatorRackTreeSize);
    EXPECT_EQ (std::memcmp (block.getData(), Tessavon::EmbeddedData::creatorRackTree, block.getSize()), 0);
    EXPECT_TRUE (juce::ValueTree::readFromData (block.getData(), block.getSize()).hasType ("rackProcessorSaveTree"));
    EXPECT_EQ (&Tessavon::getEmbeddedRackTreeBlock(), &block);
}
