#include "modules/host/FxModuleProcessor.h"
#include "modules/host/RackTraversal.h"
#include "plugin/CreatePluginFilter.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/ProcessorRow.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the plug-in costs a host: the creator rack through the front per block, building an
// instance (with its starting restore) and its first prepare.

namespace PluginBench
{
namespace
{
constexpr double pluginBenchRate = 48000.0;
constexpr int pluginBenchBlock = 512;

void fillPluginBenchNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * 0.1f);
}

/** range(0) = 1 renders the parallel rows on the worker threads (real time), 0 all inline
    (offline). The "core%" counter is the share of one core a 512-sample block at 48 kHz takes. */
void CreatorRackBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto parallel = state.range (0) != 0;
    Tessavon::HaldrinProcessor processor;
    processor.setNonRealtime (!parallel);
    processor.prepareToPlay (pluginBenchRate, pluginBenchBlock);

    juce::AudioBuffer<float> buffer (2, pluginBenchBlock);
    juce::MidiBuffer midi;
    juce::Random random (21);

    // Settle the ramps and let the workers start.
    for (int i = 0; i < 200; ++i)
    {
        fillPluginBenchNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillPluginBenchNoise (buffer, random);
        state.ResumeTiming();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto blockSeconds = pluginBenchBlock / pluginBenchRate;
    state.counters["core%"] = benchmark::Counter (blockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate
                                                                            | benchmark::Counter::kInvert);
    processor.releaseResources();
}

/** One row of the creator rack per 512-sample block at 48 kHz, inline: range(0) is the row's
    place in the rack. The whole rack is prepared and has played 200 blocks; then only the row's
    own processBlock runs, with denormals off as the front runs it, on noise at the level the
    rack gets (not on the output of the rows before it). The noise is made beforehand and copied
    into the block inside the timing (about 0.1 us), which spares the timer pause (about 2 us a
    block on this machine). What the rack costs beyond its rows is CreatorRackBlock minus their
    sum. The label names the row and its modules. */
void CreatorRackRowBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Tessavon::HaldrinProcessor processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (pluginBenchRate, pluginBenchBlock);

    juce::AudioBuffer<float> buffer (2, pluginBenchBlock);
    juce::MidiBuffer midi;
    juce::Random random (21);

    for (int i = 0; i < 200; ++i)
    {
        fillPluginBenchNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    juce::Array<Tessavon::FxRack::ProcessorRow*> rows;

    for (auto* node : Tessavon::FxRack::collectNodeProcessors (*processor.getFxRack()))
        if (auto* row = dynamic_cast<Tessavon::FxRack::ProcessorRow*> (node))
            rows.add (row);

    auto* row = rows[(int) state.range (0)];

    if (row == nullptr)
    {
        state.SkipWithError ("the rack has no such row");
        return;
    }

    auto label = "R" + juce::String (state.range (0)) + " " + row->getName() + ":";

    for (auto* module : Tessavon::FxRack::collectModuleProcessors (*row))
        label << " " << module->getTypeId().fromFirstOccurrenceOf ("vx_cppfx_", false, false);

    state.SetLabel (label.toStdString());

    constexpr int numNoiseBlocks = 64;
    juce::AudioBuffer<double> noise (2, numNoiseBlocks * pluginBenchBlock), block (2, pluginBenchBlock);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, (random.nextDouble() * 2.0 - 1.0) * 0.1);

    const juce::ScopedNoDenormals noDenormals;
    int next = 0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, noise, channel, next * pluginBenchBlock, pluginBenchBlock);

        next = (next + 1) % numNoiseBlocks;
        row->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto blockSeconds = pluginBenchBlock / pluginBenchRate;
    state.counters["core%"] = benchmark::Counter (blockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate
                                                                            | benchmark::Counter::kInvert);
    processor.releaseResources();
}

/** A host creating an instance: the product record, the rack, the starting restore and the
    macro reset. */
void CreatePluginFilterWithRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        benchmark::DoNotOptimize (processor.get());
    }
}

/** The first prepare of a new instance at 48 kHz and 512 samples. */
void FirstPrepare (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<Tessavon::HaldrinProcessor>();
        state.ResumeTiming();
        processor->prepareToPlay (pluginBenchRate, pluginBenchBlock);
        state.PauseTiming();
        processor->releaseResources();
        processor.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (CreatorRackBlock)->Arg (0)->Arg (1)->ArgName ("parallel")->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (CreatorRackRowBlock)->DenseRange (0, 9)->ArgName ("row")->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (CreatePluginFilterWithRestore)->Unit (benchmark::kMillisecond);
BENCHMARK (FirstPrepare)->Unit (benchmark::kMillisecond);
} // namespace PluginBench
