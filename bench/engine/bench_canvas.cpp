#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/BuiltInAssets.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"

#include <benchmark/benchmark.h>

namespace CanvasBench
{
// The design state: loading a design whose assets are the seven Roboto faces and the thirty
// default pictures (all decoded every time, or the design without its assets), writing a design
// state with all of them in use, and making a canvas state alone or beside another one.

namespace
{
using Front = Tessavon::SilentProcessor;

using Tessavon::Pellomir::CanvasState;

/** Every built-in resource as an asset of the state, held so that the design writer counts it. */
juce::ReferenceCountedArray<Tessavon::Pellomir::Asset> holdAllBuiltIns (CanvasState& state)
{
    juce::ReferenceCountedArray<Tessavon::Pellomir::Asset> held;

    for (const auto* resource : Tessavon::Pellomir::BuiltInResources::all())
        held.add (Tessavon::Pellomir::BuiltInAssets::createAsset (state, resource->name, 0));

    return held;
}

juce::ValueTree fullDesign (CanvasState& state)
{
    const auto held = holdAllBuiltIns (state);
    return state.createDesignState();
}

void designLoadWithAssets (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Front front;
    CanvasState state (front, {});
    const auto design = fullDesign (state);

    for (auto _ : bench)
        state.loadDesignState (design.createCopy(), {true, true});

    bench.counters["assets"] = (double) state.getAssetStore()->getNumAssets();
}

void designLoadWithoutAssets (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Front front;
    CanvasState state (front, {});

    // As an editor opened beside another loads it: the "Assets" node emptied.
    auto design = fullDesign (state);
    auto assets = design.getChildWithName ("Assets");
    assets.removeAllChildren (nullptr);
    assets.removeProperty ("ZippedAssets", nullptr);

    for (auto _ : bench)
        state.loadDesignState (design.createCopy(), {false, false});
}

void createDesignStateWithFullStore (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Front front;
    CanvasState state (front, {});
    const auto held = holdAllBuiltIns (state);

    for (auto _ : bench)
        benchmark::DoNotOptimize (state.createDesignState());
}

void constructFirstCanvasState (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Front front;

    for (auto _ : bench)
        CanvasState state (front, {});
}

void constructCanvasStateBesideAnother (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Front front;
    CanvasState first (front, {});

    for (auto _ : bench)
        CanvasState state (front, {});
}
} // namespace

BENCHMARK (designLoadWithAssets)->Unit (benchmark::kMillisecond);
BENCHMARK (designLoadWithoutAssets)->Unit (benchmark::kMicrosecond);
BENCHMARK (createDesignStateWithFullStore)->Unit (benchmark::kMillisecond);
BENCHMARK (constructFirstCanvasState)->Unit (benchmark::kMillisecond);
BENCHMARK (constructCanvasStateBesideAnother)->Unit (benchmark::kMillisecond);
} // namespace CanvasBench
