/*
 * Measures Stylesheet::getStyleProperty over a fixed design in which each of 20 keys is answered
 * at a known stage, and compares it with ValueTree::getProperty on the same nodes. Design builds
 * the classes, a Label type and 200 Label items with their id entries, then sets the style.
 * styleLookups and plainPropertyReads each build their own Design and loop over every item and
 * key.
 */
#include "common/SilentProcessor.h"
#include "design/MagicGUIBuilder.h"
#include "design/Stylesheet.h"
#include "design/state/MagicProcessorState.h"

#include <benchmark/benchmark.h>

namespace StylesheetBench
{
// Style lookups of 20 keys on each of 200 design nodes that name three classes each, without and
// with inheritance, against the plain property reads of the same keys on the same nodes.

namespace
{
using NoParameters = Tessavon::SilentProcessor;

constexpr int numClasses = 10;
constexpr int numGroups = 20;
constexpr int itemsPerGroup = 10; // 200 items

// Keys answered by the node (4), its id's entry (4), its classes (4), its type (4), and by nothing (4).
juce::Array<juce::Identifier> makeKeys()
{
    juce::Array<juce::Identifier> keys;
    for (const auto* stage : {"own", "id", "class", "type", "none"})
        for (int i = 0; i < 4; ++i)
            keys.add (juce::String (stage) + "-key-" + juce::String (i));
    return keys;
}

struct Design
{
    Design()
    {
        auto& stylesheet = builder.getStylesheet();
        // A ValueTree is a shared handle, so children added through this copy land in the
        // stylesheet's current style.
        auto style = stylesheet.getCurrentStyle();
        auto nodes = style.getOrCreateChildWithName ("Nodes", nullptr);
        auto classes = style.getOrCreateChildWithName ("Classes", nullptr);
        auto types = style.getOrCreateChildWithName ("Types", nullptr);

        for (int c = 0; c < numClasses; ++c)
        {
            juce::ValueTree styleClass ("class-" + juce::String (c));
            // Class c answers key 8 + i only when c + i is a multiple of 3: class 0 gets keys 8
            // and 11, class 1 gets key 10, and class 2 gets key 9.
            for (int i = 0; i < 4; ++i)
                if ((c + i) % 3 == 0)
                    styleClass.setProperty (keys[8 + i], c, nullptr);
            classes.appendChild (styleClass, nullptr);
        }

        auto labelType = types.getOrCreateChildWithName ("Label", nullptr);
        for (int i = 0; i < 4; ++i)
            labelType.setProperty (keys[12 + i], i, nullptr);

        auto root = builder.getGuiRootNode();
        for (int g = 0; g < numGroups; ++g)
        {
            juce::ValueTree group ("View");
            root.appendChild (group, nullptr);

            for (int i = 0; i < itemsPerGroup; ++i)
            {
                const auto n = g * itemsPerGroup + i;
                const auto id = "item-" + juce::String (n);
                juce::ValueTree item ("Label");
                item.setProperty ("id", id, nullptr);
                // Each item has three classes; for n = 0 they are classes 0, 3 and 7, which
                // together answer keys 8, 10 and 11 but not key 9.
                item.setProperty ("class",
                                  "class-" + juce::String (n % numClasses) + " class-"
                                      + juce::String ((n + 3) % numClasses) + " class-"
                                      + juce::String ((n + 7) % numClasses),
                                  nullptr);
                for (int k = 0; k < 4; ++k)
                    item.setProperty (keys[k], k, nullptr);
                group.appendChild (item, nullptr);
                items.add (item);

                // The entry is named after the item's id and given keys 4 to 7, which the item
                // itself lacks.
                juce::ValueTree entry (id);
                for (int k = 0; k < 4; ++k)
                    entry.setProperty (keys[4 + k], k, nullptr);
                nodes.appendChild (entry, nullptr);
            }
        }

        stylesheet.setStyle();
    }

    // As the first member, this brings the JUCE GUI system up before the processor, state and
    // builder are made, and shuts it down only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    NoParameters processor;
    Mavrel::MagicProcessorState state{processor};
    Mavrel::MagicGUIBuilder builder{state};
    juce::Array<juce::Identifier> keys = makeKeys();
    juce::Array<juce::ValueTree> items;
};

void styleLookups (benchmark::State& benchState, bool inherit)
{
    Design design;
    const auto& stylesheet = design.builder.getStylesheet();

    for (auto _ : benchState)
        for (const auto& item : design.items)
            for (const auto& key : design.keys)
                benchmark::DoNotOptimize (stylesheet.getStyleProperty (key, item, inherit));

    // Each iteration makes 200 items × 20 keys = 4000 lookups.
    benchState.SetItemsProcessed (benchState.iterations() * design.items.size() * design.keys.size());
}

// Only keys 0 to 3 are set on the items, so 16 of every 20 reads find nothing.
void plainPropertyReads (benchmark::State& benchState)
{
    Design design;

    for (auto _ : benchState)
        for (const auto& item : design.items)
            for (const auto& key : design.keys)
                benchmark::DoNotOptimize (item.getProperty (key));

    benchState.SetItemsProcessed (benchState.iterations() * design.items.size() * design.keys.size());
}
} // namespace

BENCHMARK_CAPTURE (styleLookups, withoutInheritance, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (styleLookups, withInheritance, true)->Unit (benchmark::kMicrosecond);
BENCHMARK (plainPropertyReads)->Unit (benchmark::kMicrosecond);
} // namespace StylesheetBench
