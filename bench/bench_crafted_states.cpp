#include "plugin/CreatorPresetConfig.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/RackStateTree.h"

#include <benchmark/benchmark.h>

#include <memory>

// What a crafted state costs the plug-in that restores it: states over the caps (refused whole)
// and the largest rack state within them, each on an instance that plays (prepared at 48 kHz).

namespace CraftedStatesBench
{
namespace
{
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** The instance's own state with one of: a revealed key of 30,000 parts, 50,000 saved UI entries
    of distinct names, 4,097 revealed keys. */
juce::MemoryBlock craftedPluginState (Tessavon::HaldrinProcessor& processor, int which)
{
    auto tree = processor.getStateTree();
    auto revealed = tree.getOrCreateChildWithName ("FxRack", nullptr)
                        .getOrCreateChildWithName ("ParameterManager", nullptr)
                        .getOrCreateChildWithName ("CanvasState", nullptr)
                        .getOrCreateChildWithName ("RevealedProperties", nullptr);

    if (which == 0)
        revealed.setProperty ("extern" + juce::String::repeatedString (":p", 29999), 1.0, nullptr);

    if (which == 1)
    {
        auto savedUi = tree.getOrCreateChildWithName ("ZibboProperties", nullptr)
                           .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr);

        for (int i = 0; i < 50000; ++i)
            savedUi.appendChild (juce::ValueTree ("PARAM", {{"name", "entry" + juce::String (i)}, {"value", 1.0}}),
                                 nullptr);
    }

    if (which == 2)
        for (int i = 0; i < 4097; ++i)
            revealed.setProperty ("extern:k" + juce::String (i), 1.0, nullptr);

    return blockOf (tree);
}

/** The creator rack with its first row's first module 2,000 times in that row (about 2 MB), 65
    rows, or, within the caps, 64 rows of one compressor each (every compressor reserves its
    side-chain delay); 3 leaves the creator rack as it is, for comparison. */
juce::MemoryBlock craftedRackState (int which)
{
    const auto& creator = Tessavon::getEmbeddedRackTreeBlock();
    auto tree = juce::ValueTree::readFromData (creator.getData(), creator.getSize());
    auto rows = tree.getChildWithName ("FxRack");
    const auto firstRow = rows.getChild (0).createCopy();
    const auto compressorRow = rows.getChild (5).createCopy();
    if (which == 3)
        return blockOf (tree);

    rows.removeAllChildren (nullptr);

    if (which == 0)
    {
        auto row = firstRow.createCopy();
        auto fxNodes = row.getChildWithName ("FxNodes");
        const auto module = fxNodes.getChild (0).createCopy();

        for (int i = 0; i < 2000; ++i)
            fxNodes.appendChild (module.createCopy(), nullptr);

        rows.appendChild (row, nullptr);
    }

    for (int i = 0; which == 1 && i <= Tessavon::FxRack::RackStateTree::maxRows; ++i)
        rows.appendChild (firstRow.createCopy(), nullptr);

    for (int i = 0; which == 2 && i < Tessavon::FxRack::RackStateTree::maxRows; ++i)
    {
        auto row = compressorRow.createCopy();
        auto fxNodes = row.getChildWithName ("FxNodes");

        while (fxNodes.getNumChildren() > 1)
            fxNodes.removeChild (1, nullptr);

        rows.appendChild (row, nullptr);
    }

    return blockOf (tree);
}

void CraftedPluginStateRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Tessavon::HaldrinProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto block = craftedPluginState (processor, (int) state.range (0));
    state.counters["KB"] = (double) block.getSize() / 1024.0;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    processor.releaseResources();
}

void CraftedRackStateRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Tessavon::HaldrinProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto block = craftedRackState ((int) state.range (0));
    state.counters["KB"] = (double) block.getSize() / 1024.0;

    for (auto _ : state)
        processor.getFxRack()->setStateInformation (block.getData(), (int) block.getSize());

    processor.releaseResources();
}
} // namespace

// 0: a key of 30,000 parts, 1: 50,000 saved UI entries, 2: 4,097 revealed keys (all refused).
BENCHMARK (CraftedPluginStateRestore)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
// 0: a module 2,000 times (refused), 1: 65 rows (refused), 2: 64 compressors (the most taken),
// 3: the creator rack.
BENCHMARK (CraftedRackStateRestore)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace CraftedStatesBench
