#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/RackTraversal.h"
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

/** Prepares the processor (offline unless parallel) and plays 200 blocks of noise, so that the
    ramps settle and the workers start. */
void prepareAndSettle (Tessavon::HaldrinProcessor& processor, bool parallel, juce::AudioBuffer<float>& buffer,
                       juce::MidiBuffer& midi, juce::Random& random)
{
    processor.setNonRealtime (!parallel);
    processor.prepareToPlay (pluginBenchRate, pluginBenchBlock);

    for (int i = 0; i < 200; ++i)
    {
        fillPluginBenchNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }
}

/** range(0) = 1 renders the parallel rows on the worker threads (real time), 0 all inline
    (offline). The "core%" counter is the share of one core a 512-sample block at 48 kHz takes. */
void CreatorRackBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto parallel = state.range (0) != 0;
    Tessavon::HaldrinProcessor processor;
    juce::AudioBuffer<float> buffer (2, pluginBenchBlock);
    juce::MidiBuffer midi;
    juce::Random random (21);
    prepareAndSettle (processor, parallel, buffer, midi, random);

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

/** Each row of the creator rack per 512-sample block at 48 kHz, inline. The whole rack is
    prepared and has played 200 blocks; then every block runs the rows one after the other in
    rack order, each through its own processBlock with denormals off as the front runs it, each
    on a fresh copy of the same noise block at the level the rack gets (not on the output of the
    rows before it), and each timed on its own with the high-resolution clock. The counters give
    each row's microseconds per block ("R<n> <name>"); the label lists each row's modules. What
    the rack costs beyond its rows is CreatorRackBlock minus their sum. */
void CreatorRackRows (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Tessavon::HaldrinProcessor processor;
    juce::AudioBuffer<float> buffer (2, pluginBenchBlock);
    juce::MidiBuffer midi;
    juce::Random random (21);
    prepareAndSettle (processor, false, buffer, midi, random);

    juce::Array<Tessavon::FxRack::ProcessorRow*> rows;
    juce::StringArray names, modules;

    for (auto* node : Tessavon::FxRack::collectNodeProcessors (*processor.getFxRack()))
    {
        if (auto* row = dynamic_cast<Tessavon::FxRack::ProcessorRow*> (node))
        {
            juce::StringArray types;

            for (auto* module : Tessavon::FxRack::collectModuleProcessors (*row))
                types.add (module->getTypeId().fromFirstOccurrenceOf ("vx_cppfx_", false, false));

            names.add ("R" + juce::String (rows.size()) + " " + row->getName());
            modules.add (names[rows.size()] + ": " + types.joinIntoString (" "));
            rows.add (row);
        }
    }

    constexpr int numNoiseBlocks = 64;
    juce::AudioBuffer<double> noise (2, numNoiseBlocks * pluginBenchBlock), block (2, pluginBenchBlock);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, (random.nextDouble() * 2.0 - 1.0) * 0.1);

    const juce::ScopedNoDenormals noDenormals;
    std::vector<juce::int64> ticks ((size_t) rows.size(), 0);
    int next = 0;

    for (auto _ : state)
    {
        for (int r = 0; r < rows.size(); ++r)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, noise, channel, next * pluginBenchBlock, pluginBenchBlock);

            const auto start = juce::Time::getHighResolutionTicks();
            rows.getUnchecked (r)->processBlock (block, midi);
            ticks[(size_t) r] += juce::Time::getHighResolutionTicks() - start;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        next = (next + 1) % numNoiseBlocks;
    }

    for (int r = 0; r < rows.size(); ++r)
        state.counters[names[r].toStdString()] = benchmark::Counter (
            juce::Time::highResolutionTicksToSeconds (ticks[(size_t) r]) * 1.0e6, benchmark::Counter::kAvgIterations);

    state.SetLabel (modules.joinIntoString ("; ").toStdString());
    processor.releaseResources();
}

/** A host creating an instance as the entry point does: the product record, the rack, the
    starting restore and the macro reset. */
void CreatePluginFilterWithRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessor> processor (Tessavon::HaldrinProcessor::createOnMessageThread());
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
BENCHMARK (CreatorRackRows)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (CreatePluginFilterWithRestore)->Unit (benchmark::kMillisecond);
BENCHMARK (FirstPrepare)->Unit (benchmark::kMillisecond);
} // namespace PluginBench
