#include "fuzz/CraftedStates.h"

#include "common/ModuleTypeVocabulary.h"
#include "fuzz/PluginFixture.h"
#include "fuzz/TreeChecks.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "plugin/EmbeddedCreatorRack.h"
#include "plugin/HaldrinProcessor.h"

#include <limits>
#include <string>

namespace Tessavon::Fuzz
{
namespace
{
juce::MemoryBlock bytesOfName (const std::string& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** The tree with its root renamed, everything under it kept. */
juce::ValueTree underAnotherRoot (const juce::ValueTree& tree)
{
    juce::ValueTree other ("SomethingElse");
    other.copyPropertiesAndChildrenFrom (tree.createCopy(), nullptr);
    return other;
}

void addSavedUiEntries (juce::ValueTree& root, int count)
{
    auto entries = root.getOrCreateChildWithName ("ZibboProperties", nullptr)
                       .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr);

    for (int i = 0; i < count; ++i)
        entries.appendChild (juce::ValueTree ("PARAM", {{"name", "entry" + juce::String (i)}, {"value", 1.0}}),
                             nullptr);
}

juce::ValueTree revealedValuesIn (juce::ValueTree& pluginState)
{
    return pluginState.getOrCreateChildWithName ("FxRack", nullptr)
        .getOrCreateChildWithName ("ParameterManager", nullptr)
        .getOrCreateChildWithName ("CanvasState", nullptr)
        .getOrCreateChildWithName ("RevealedProperties", nullptr);
}

juce::ValueTree shippedRackTree()
{
    return juce::ValueTree::readFromData (EmbeddedData::creatorRackTree, EmbeddedData::creatorRackTreeSize);
}

juce::MemoryBlock afterTypeByte (int first, const juce::MemoryBlock& rest)
{
    juce::MemoryBlock block;
    block.append (&first, 1);
    block.append (rest.getData(), rest.getSize());
    return block;
}

int moduleTypeIndexOf (const char* typeId)
{
    for (int i = 0; i < ModuleTypes::numModuleTypes; ++i)
        if (juce::String (ModuleTypes::moduleTypeIds()[i]) == typeId)
            return i;

    return 0;
}
} // namespace

std::vector<juce::MemoryBlock> CraftedStates::pluginStates()
{
    auto& plugin = PluginFixture::getPlugin();
    PluginFixture::resetPluginState();
    auto carried = plugin.getStateTree();
    addSavedUiEntries (carried, 1);
    revealedValuesIn (carried).setProperty ("extern:inoutgain:linked", false, nullptr);

    auto deepKey = carried.createCopy();
    revealedValuesIn (deepKey).setProperty ("extern" + juce::String::repeatedString (":p", 29999), 1.0, nullptr);

    auto manyKeys = carried.createCopy();

    for (int i = 0; i < 4097; ++i)
        revealedValuesIn (manyKeys).setProperty ("extern:k" + juce::String (i), 1.0, nullptr);

    auto manyEntries = carried.createCopy();
    addSavedUiEntries (manyEntries, 50000);

    return {toBinary (underAnotherRoot (carried)), toBinary (deepKey), toBinary (manyKeys), toBinary (manyEntries)};
}

std::vector<juce::MemoryBlock> CraftedStates::rackStates()
{
    auto outOfRangeMix = shippedRackTree();
    outOfRangeMix.getChildWithName ("FxRack")
        .getChild (outOfRangeMix.getChildWithName ("FxRack").getNumChildren() - 1)
        .getChildWithName ("FxNodes")
        .setProperty ("NodeMix", std::numeric_limits<int>::min(), nullptr);

    auto duplicated = shippedRackTree();
    auto fxNodes = duplicated.getChildWithName ("FxRack").getChild (0).getChildWithName ("FxNodes");
    const auto module = fxNodes.getChild (0).createCopy();

    for (int i = 0; i < 2000; ++i)
        fxNodes.appendChild (module.createCopy(), nullptr);

    auto manyRows = shippedRackTree();
    auto rows = manyRows.getChildWithName ("FxRack");
    const auto row = rows.getChild (0).createCopy();

    while (rows.getNumChildren() < 65)
        rows.appendChild (row.createCopy(), nullptr);

    return {toBinary (outOfRangeMix), toBinary (duplicated), toBinary (manyRows)};
}

std::vector<juce::MemoryBlock> CraftedStates::nodeStates()
{
    const auto sendIndex = moduleTypeIndexOf (ModuleTypes::sendTypeId);
    FxRack::CppFxModuleProcessor send (ModuleTypes::sendTypeId, nullptr, nullptr, {});
    send.getSend()->setSendName ("Crafted");
    juce::MemoryBlock block;
    send.getStateInformation (block);
    auto state = juce::ValueTree::readFromData (block.getData(), block.getSize());

    auto manyEntries = state.createCopy();
    addSavedUiEntries (manyEntries, 50000);

    return {afterTypeByte (sendIndex, toBinary (underAnotherRoot (state))),
            afterTypeByte (sendIndex, toBinary (manyEntries))};
}

std::vector<juce::MemoryBlock> CraftedStates::wellFormedNames()
{
    return {bytesOfName ("Warm.kestraltpreset"), bytesOfName ("Caf\xc3\xa9 \xe2\x82\xac.kestraltpreset"),
            bytesOfName (".hidden"), bytesOfName ("~home")};
}

std::vector<juce::MemoryBlock> CraftedStates::brokenNames()
{
    std::string overlong;

    for (int i = 0; i < 40; ++i)
        overlong += "\xc1\x81";

    return {bytesOfName (overlong + ".kestraltpreset"), bytesOfName ("cut\xe2\x82"), bytesOfName ("lead\xff"),
            bytesOfName ("\x80stray"), bytesOfName ("...")};
}
} // namespace Tessavon::Fuzz
