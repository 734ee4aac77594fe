#include "canvas/CanvasBuilder.h"
#include "canvas/plots/MeterComponent.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/DspSourceRegistrar.h"
#include "common/SilentProcessor.h"
#include "modules/host/sidechain/SendPlotSource.h"

#include <benchmark/benchmark.h>

namespace PlotSourcesBench
{
// Audio published to the editor: a level meter taking a stereo 512-sample block in each channel
// configuration (1 "Auto", 2 "Mono only", 3 "Stereo only"), a push to 1, 2 and 4 listeners, and
// the one-sample push of a gain reduction.

namespace
{
using Tessavon::Pellomir::QuenbryPlotSource;

juce::AudioBuffer<double> stereoBlock()
{
    juce::AudioBuffer<double> block (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, 0.5 * std::sin (0.05 * i));
        block.setSample (1, i, 0.25 * std::cos (0.05 * i));
    }

    return block;
}

/** A listener that only looks at the first sample. */
struct Tap : QuenbryPlotSource::Listener
{
    void receiveBlock (QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        benchmark::DoNotOptimize (block.getSample (0, 0));
    }
};

void plotMeterReceiveBlock (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    struct Front : Tessavon::SilentProcessor
    {
    } front;
    Tessavon::Pellomir::CanvasState state{front, {}};
    auto* source = state.emplaceObject<Tessavon::FxRack::SendPlotSource> ("Send");
    source->prepare (48000.0, 512);

    auto builder = Tessavon::Pellomir::CanvasBuilder::create (state);
    juce::ValueTree node ("Meter",
                          {{"version-added", 7694}, {"Input", "Send"}, {"MeterChannelConfig", (int) bench.range (0)}});
    builder->getGuiRootNode().appendChild (node, nullptr);
    const auto item = builder->createGuiItem (node);
    auto& meter = dynamic_cast<Tessavon::Pellomir::MeterComponent&> (*item);
    const auto block = stereoBlock();

    for (auto _ : bench)
        meter.receiveBlock (*source, block);

    bench.SetItemsProcessed (bench.iterations() * 512);
}
BENCHMARK (plotMeterReceiveBlock)->Arg (1)->Arg (2)->Arg (3);

void plotSourcePushToListeners (benchmark::State& bench)
{
    // The listeners outlive the source, which tells them when it goes.
    std::vector<Tap> taps ((size_t) bench.range (0));
    QuenbryPlotSource source;

    for (auto& tap : taps)
        source.addListener (&tap);

    const auto block = stereoBlock();

    for (auto _ : bench)
        source.pushBlock (block);
}
BENCHMARK (plotSourcePushToListeners)->Arg (1)->Arg (2)->Arg (4);

void plotSourcePushOneSample (benchmark::State& bench)
{
    Tap tap;
    QuenbryPlotSource source;
    source.addListener (&tap);
    Tessavon::Pellomir::DspSourceRegistrar registrar;
    registrar.setDspSource (&source);
    double value = 0.5;

    for (auto _ : bench)
    {
        registrar.pushValue (value);
        value = 1.0 - value;
    }

    registrar.setDspSource (nullptr);
}
BENCHMARK (plotSourcePushOneSample);
} // namespace
} // namespace PlotSourcesBench
