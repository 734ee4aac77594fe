#include "plugin/CreatorPresetConfig.h"

#include "common/BinaryValueTreeGuard.h"
#include "plugin/EmbeddedCreatorRack.h"
#include "plugin/EmbeddedProduct.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
namespace
{
/** A copy of the node and its subtree with every array property copied too, properties in
    their order (createCopy shares arrays, and setting an equal value would not replace one). */
juce::ValueTree copySharingNothing (const juce::ValueTree& node)
{
    juce::ValueTree copy (node.getType());

    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName (i);
        const auto& value = node[name];
        copy.setProperty (name, value.isArray() ? value.clone() : value, nullptr);
    }

    for (const auto& child : node)
        copy.appendChild (copySharingNothing (child), nullptr);

    return copy;
}

/** The configuration together with the value that owns the archive it points into. */
struct CreatorPresetData
{
    CreatorPresetData()
    {
        const auto product = Garrowin::getEmbeddedProduct();
        archive = getEmbeddedRackTree()
                      .getChildWithName ("CreatorPresetManager")
                      .getChildWithName ("FactoryPresets")
                      .getProperty ("FactoryPresets");
        config.enabled = product.usesCreatorPresetMenu;

        if (const auto* bytes = archive.getBinaryData(); bytes != nullptr && bytes->getSize() > 0)
        {
            config.factoryPresetsZip = bytes->getData();
            config.factoryPresetsZipSize = (int) bytes->getSize();
        }
    }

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
    static const juce::ValueTree tree = BinaryValueTreeGuard::read (getEmbeddedRackTreeBlock());
    return tree;
}

juce::ValueTree copyEmbeddedRackTree()
{
    const auto& tree = getEmbeddedRackTree();
    return tree.isValid() ? copySharingNothing (tree) : juce::ValueTree();
}

const ZibPresetMenu::Config& getCreatorPresetConfig()
{
    static const CreatorPresetData data;
    return data.config;
}
} // namespace Tessavon
