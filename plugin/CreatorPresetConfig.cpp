/*
 * Reads the embedded creator rack tree and the preset-menu configuration lazily, each in a
 * function-local static built once on first call. getCreatorPresetConfig reads the tree through
 * getEmbeddedRackTree, which reads the block copy, so the first config request builds all three.
 * The config's zip pointer points into a var kept in the same static, so it stays valid for the
 * process.
 */
#include "plugin/CreatorPresetConfig.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/ValueTreeCopy.h"
#include "plugin/EmbeddedCreatorRack.h"
#include "plugin/EmbeddedProduct.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
namespace
{
/** The configuration together with the value that owns the archive it points into. */
struct CreatorPresetData
{
    CreatorPresetData()
    {
        // A copy of the embedded product record; only its creator-preset-menu flag is read.
        const auto product = Garrowin::getEmbeddedProduct();
        // A missing child at any step yields an invalid tree whose property is void, so archive
        // stays void and the config gets no zip.
        archive = getEmbeddedRackTree()
                      .getChildWithName ("CreatorPresetManager")
                      .getChildWithName ("FactoryPresets")
                      .getProperty ("FactoryPresets");
        config.enabled = product.usesCreatorPresetMenu;

        // A void, non-binary or empty archive leaves the zip pointer and size at their defaults.
        if (const auto* bytes = archive.getBinaryData(); bytes != nullptr && bytes->getSize() > 0)
        {
            config.factoryPresetsZip = bytes->getData();
            config.factoryPresetsZipSize = (int) bytes->getSize();
        }
    }

    // Owns the bytes that config's zip pointer aims into; both live together in the static below.
    juce::var archive;
    ZibPresetMenu::Config config;
};
} // namespace

const juce::MemoryBlock& getEmbeddedRackTreeBlock()
{
    static const juce::MemoryBlock block (EmbeddedData::creatorRackTree, EmbeddedData::creatorRackTreeSize);
    return block;
}

const juce::ValueTree& getEmbeddedRackTree()
{
    // Read once; every caller sees this same tree, so it must stay unchanged.
    static const juce::ValueTree tree = BinaryValueTreeGuard::read (getEmbeddedRackTreeBlock());
    return tree;
}

juce::ValueTree copyEmbeddedRackTree()
{
    // A fresh deep copy per call, so an instance can edit its tree without touching the shared
    // one.
    return ValueTreeCopy::sharingNothing (getEmbeddedRackTree());
}

const ZibPresetMenu::Config& getCreatorPresetConfig()
{
    static const CreatorPresetData data;
    return data.config;
}
} // namespace Tessavon
