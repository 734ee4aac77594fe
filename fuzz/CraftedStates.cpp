/*
 * Builds regression inputs from real states: the fixture's plug-in state, the shipped rack tree
 * and a send module's own state. Small helpers rename a root, append saved UI entries, reach the
 * revealed values, strip send identities and replace every number, including numbers inside nested
 * binary states. CraftedStates combines these into variants and returns each as bytes. States for
 * the module target get the module type's index in front as one byte.
 */
#include "fuzz/CraftedStates.h"

#include "common/BinaryValueTreeGuard.h"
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
// Copies the bytes as they are, so names that are not valid UTF-8 reach the target unchanged.
juce::MemoryBlock bytesOfName (const std::string& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** The tree with its root renamed, everything under it kept. */
juce::ValueTree underAnotherRoot (const juce::ValueTree& tree)
{
    // A deep copy goes in, so changes to the returned tree leave the given tree as it was.
    juce::ValueTree other ("SomethingElse");
    other.copyPropertiesAndChildrenFrom (tree.createCopy(), nullptr);
    return other;
}

void addSavedUiEntries (juce::ValueTree& root, int count)
{
    // Missing levels are created, so the same call works on a tree that has none yet and on one
    // that already holds entries.
    auto entries = root.getOrCreateChildWithName ("ZibboProperties", nullptr)
                       .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr);

    // Each entry gets its own name, "entry0", "entry1" and so on, so 50,000 entries stay distinct.
    for (int i = 0; i < count; ++i)
        entries.appendChild (juce::ValueTree ("PARAM", {{"name", "entry" + juce::String (i)}, {"value", 1.0}}),
                             nullptr);
}

juce::ValueTree revealedValuesIn (juce::ValueTree& pluginState)
{
    // Each call creates any missing level on the way, so calling it on a fresh copy adds the whole
    // path.
    return pluginState.getOrCreateChildWithName ("FxRack", nullptr)
        .getOrCreateChildWithName ("ParameterManager", nullptr)
        .getOrCreateChildWithName ("CanvasState", nullptr)
        .getOrCreateChildWithName ("RevealedProperties", nullptr);
}

juce::ValueTree shippedRackTree()
{
    return juce::ValueTree::readFromData (EmbeddedData::creatorRackTree, EmbeddedData::creatorRackTreeSize);
}

// The first byte picks the module type for the node target; the rest is the state itself.
juce::MemoryBlock afterTypeByte (int first, const juce::MemoryBlock& rest)
{
    juce::MemoryBlock block;
    block.append (&first, 1);
    block.append (rest.getData(), rest.getSize());
    return block;
}

/** Removes the identity from every send's saved state in the tree. */
void withoutSendIdentities (juce::ValueTree tree)
{
    // A ValueTree is a shared handle, so edits made through the by-value parameter change the
    // caller's tree.
    for (auto child : tree)
    {
        if (const auto* data = child.getProperty ("data").getBinaryData();
            data != nullptr && child.hasType ("extdsp_Send"))
        {
            auto send = juce::ValueTree::readFromData (data->getData(), data->getSize());
            send.removeProperty ("uuid", nullptr);
            // The send's state is read from its blob, edited, then written back as a blob, because
            // its identity sits inside that inner state and not on the node.
            child.setProperty ("data", toBinary (send), nullptr);
        }

        // Recursion also runs on the send node just rewritten, so sends nested anywhere are
        // reached.
        withoutSendIdentities (child);
    }
}

/** The tree with every number replaced by the given value, in the states it holds as blobs too. */
juce::ValueTree withEveryNumberAs (const juce::ValueTree& tree, const juce::var& number)
{
    auto copy = tree.createCopy();

    // Setting a property that already exists leaves the count unchanged, so the index loop visits
    // each property once.
    for (int i = 0; i < copy.getNumProperties(); ++i)
    {
        const auto name = copy.getPropertyName (i);
        const auto& value = copy.getProperty (name);

        if (value.isInt() || value.isInt64() || value.isDouble())
        {
            copy.setProperty (name, number, nullptr);
        }
        else if (const auto* blob = value.getBinaryData();
                 blob != nullptr && BinaryValueTreeGuard::isSafe (blob->getData(), blob->getSize()))
        {
            // Only blobs the guard accepts are opened, and their numbers are replaced recursively
            // before the blob is written back.
            if (const auto inner = BinaryValueTreeGuard::read (*blob); inner.isValid())
                copy.setProperty (name, toBinary (withEveryNumberAs (inner, number)), nullptr);
        }
    }

    for (int i = 0; i < copy.getNumChildren(); ++i)
    {
        auto child = copy.getChild (i);
        // The child is removed and its rewritten copy is put back at the same index, which keeps
        // the order of the children.
        copy.removeChild (i, nullptr);
        copy.addChild (withEveryNumberAs (child, number), i, nullptr);
    }

    return copy;
}

int moduleTypeIndexOf (const char* typeId)
{
    for (int i = 0; i < ModuleTypes::numModuleTypes; ++i)
        if (juce::String (ModuleTypes::moduleTypeIds()[i]) == typeId)
            return i;

    // An unknown type id falls back to index 0.
    return 0;
}
} // namespace

std::vector<juce::MemoryBlock> CraftedStates::pluginStates()
{
    auto& plugin = PluginFixture::getPlugin();
    // The plug-in is shared, so it is reset before its tree is taken.
    PluginFixture::resetPluginState();
    auto carried = plugin.getStateTree();
    addSavedUiEntries (carried, 1);
    revealedValuesIn (carried).setProperty ("extern:inoutgain:linked", false, nullptr);

    // Each variant starts from a copy of carried, so each keeps the added saved UI entry and
    // linked flag, and none sees another's changes.
    auto deepKey = carried.createCopy();
    // "extern" followed by 29,999 repeats of ":p" gives a key of 30,000 parts.
    revealedValuesIn (deepKey).setProperty ("extern" + juce::String::repeatedString (":p", 29999), 1.0, nullptr);

    auto manyKeys = carried.createCopy();

    // The loop runs 4,097 times, so keys "extern:k0" to "extern:k4096" are written.
    for (int i = 0; i < 4097; ++i)
        revealedValuesIn (manyKeys).setProperty ("extern:k" + juce::String (i), 1.0, nullptr);

    auto manyEntries = carried.createCopy();
    addSavedUiEntries (manyEntries, 50000);

    return {toBinary (underAnotherRoot (carried)), toBinary (deepKey), toBinary (manyKeys), toBinary (manyEntries)};
}

std::vector<juce::MemoryBlock> CraftedStates::rackStates()
{
    auto outOfRangeMix = shippedRackTree();
    // The mix is set on the FxNodes child of the last row, so FxRack is looked up once more to
    // count its rows.
    outOfRangeMix.getChildWithName ("FxRack")
        .getChild (outOfRangeMix.getChildWithName ("FxRack").getNumChildren() - 1)
        .getChildWithName ("FxNodes")
        .setProperty ("NodeMix", std::numeric_limits<int>::min(), nullptr);

    auto duplicated = shippedRackTree();
    auto fxNodes = duplicated.getChildWithName ("FxRack").getChild (0).getChildWithName ("FxNodes");
    const auto module = fxNodes.getChild (0).createCopy();

    // The 2,000 copies come after the original module, so the row then holds 2,001 or more
    // modules.
    for (int i = 0; i < 2000; ++i)
        fxNodes.appendChild (module.createCopy(), nullptr);

    auto manyRows = shippedRackTree();
    auto rows = manyRows.getChildWithName ("FxRack");
    const auto row = rows.getChild (0).createCopy();

    // Copies of the first row are added until there are 65; a tree that already has 65 or more
    // gets none.
    while (rows.getNumChildren() < 65)
        rows.appendChild (row.createCopy(), nullptr);

    // The key send without its saved identity, ahead of the compressor it keys: tearing the
    // instance down once read a freed side-chain input.
    auto anonymousSend = shippedRackTree();
    withoutSendIdentities (anonymousSend);

    return {toBinary (outOfRangeMix), toBinary (duplicated), toBinary (manyRows), toBinary (anonymousSend)};
}

std::vector<juce::MemoryBlock> CraftedStates::nodeStates()
{
    // This is the index written as the leading byte, so the node target reads the data as a send.
    const auto sendIndex = moduleTypeIndexOf (ModuleTypes::sendTypeId);
    // A real send processor writes the state, so the variants keep the layout the reader expects.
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

    // Forty pairs give 80 bytes; with the 15-byte suffix the name has 95 bytes, within the
    // 255-byte limit the folder target enforces.
    for (int i = 0; i < 40; ++i)
        overlong += "\xc1\x81";

    // The last name is dots only; the folder target expects no entry for it.
    return {bytesOfName (overlong + ".kestraltpreset"), bytesOfName ("cut\xe2\x82"), bytesOfName ("lead\xff"),
            bytesOfName ("\x80stray"), bytesOfName ("...")};
}

std::vector<juce::MemoryBlock> CraftedStates::withExtremeNumbers (const std::vector<juce::MemoryBlock>& states,
                                                                  size_t skip)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double numbers[]{
        -3.0e38, 1.0e39, 1.0e308, -1.0e308, infinity, -infinity, std::numeric_limits<double>::quiet_NaN()};
    std::vector<juce::MemoryBlock> result;

    for (const auto& state : states)
    {
        // A state shorter than skip cannot keep its prefix, so it is dropped.
        if (state.getSize() < skip)
            continue;

        const auto* bytes = static_cast<const char*> (state.getData());
        const auto tree = BinaryValueTreeGuard::read (bytes + skip, state.getSize() - skip);

        // States the guard cannot read produce no output.
        if (!tree.isValid())
            continue;

        // Each readable state yields one block for each of the seven numbers: two readable states
        // give 14 blocks.
        for (const auto& number : numbers)
        {
            // The first skip bytes are copied unchanged, and the rewritten tree follows them.
            juce::MemoryBlock changed (bytes, skip);
            const auto rest = toBinary (withEveryNumberAs (tree, number));
            changed.append (rest.getData(), rest.getSize());
            result.push_back (std::move (changed));
        }
    }

    return result;
}
} // namespace Tessavon::Fuzz
