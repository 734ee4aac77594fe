/*
 * Times CanvasState::setStateInformation on one serialised design of 1,152 Text items. Each item
 * carries a 44,267-character string, placed in a text property or used as a property name
 * depending on the benchmark argument.
 */
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"

#include <benchmark/benchmark.h>

// Restoring large design states: 1,152 text items with texts of 44,267 characters (51 MB), as
// the items' texts and as their properties' names.

namespace DesignStateBench
{
namespace
{
juce::MemoryBlock designOfLongTexts (bool asNames)
{
    const auto stem = juce::String::repeatedString ("t", 44267 - 8);
    juce::ValueTree view ("View", {{"width", 604}, {"height", 241}});

    for (int i = 0; i < 1152; ++i)
    {
        // The eight-digit padded index makes each string distinct and exactly 44,267 characters
        // long; item 7 ends in 00000007.
        const auto text = stem + juce::String (i).paddedLeft ('0', 8);
        view.appendChild (asNames ? juce::ValueTree ("Text", {{"pos-x", 10}, {text, 1}})
                                  : juce::ValueTree ("Text", {{"pos-x", 10}, {"text", text}}),
                          nullptr);
    }

    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    // The design is nested as CanvasState, then magic, then View before it is serialised.
    juce::ValueTree design ("CanvasState");
    design.appendChild (magic, nullptr);

    juce::MemoryOutputStream out;
    design.writeToStream (out);
    return out.getMemoryBlock();
}

/** range(0): 0 for long texts, 1 for long names. */
void restoreLongTexts (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto block = designOfLongTexts (state.range (0) == 1);
    Tessavon::SilentProcessor processor;
    Tessavon::Pellomir::CanvasState canvas (processor, {});
    // Touches the asset store once before the loop, so that first access falls outside every timed
    // restore.
    juce::ignoreUnused (canvas.getAssetStore());

    for (auto _ : state)
        canvas.setStateInformation (block.getData(), (int) block.getSize());

    state.counters["MB"] = (double) block.getSize() / 1.0e6;
}
} // namespace

BENCHMARK (restoreLongTexts)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
} // namespace DesignStateBench
