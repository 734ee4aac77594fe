#include "BiquadUnit.h"
#include "HostDisplayConnection.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

// The built VST3 as a host runs it, through JUCE's VST3 hosting on this thread: what starting an
// instance takes (creating it and its first prepare for real time at 48 kHz and 512 samples), and
// the share of one core its blocks take. The first instance of a process is the first after the
// scan, which loads the module; run that case alone
// (--benchmark_filter=HostedInstanceStart/first) and repeat the process for a spread. The
// environment variable KESTRA_BENCH_VST3 names another bundle to time (another build's). Under a
// display (xvfb-run) the process holds its own connection to it, as a host with its windows does.

namespace HostedBench
{
namespace
{
constexpr double hostedRate = 48000.0;
constexpr int hostedBlock = 512;
const HostDisplayConnection hostDisplay;

std::optional<juce::PluginDescription> describeBundle()
{
    const auto other = juce::SystemStats::getEnvironmentVariable ("KESTRA_BENCH_VST3", {});
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (
        found, juce::File (other.isNotEmpty() ? other : juce::String (KESTRA_VST3_BUNDLE)).getFullPathName());

    if (found.size() != 1)
        return std::nullopt;

    return *found[0];
}

/** A new instance of the bundle's plug-in, or null with the benchmark skipped. The bundle is
    scanned once, as a host scans it before it loads an instance. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (benchmark::State& state, int blockSize)
{
    static const auto description = describeBundle();

    if (!description.has_value())
    {
        state.SkipWithError ("the built VST3 bundle does not load");
        return {};
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, hostedRate, blockSize, error);

    if (instance == nullptr)
        state.SkipWithError (error.toRawUTF8());

    return instance;
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** first: the process's first instance (one iteration); next: further instances while one
    instance stays alive. Counters give the mean create and prepare times in milliseconds. */
void HostedInstanceStart (benchmark::State& state, bool first)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    static int instancesMade = 0;

    if (first && instancesMade > 0)
    {
        state.SkipWithError ("an instance was made before in this process");
        return;
    }

    std::unique_ptr<juce::AudioPluginInstance> kept;

    if (!first && (kept = createInstance (state, hostedBlock)) == nullptr)
        return;

    double createTotal = 0.0, prepareTotal = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto instance = createInstance (state, hostedBlock);
        const auto created = millisecondsSince (start);
        ++instancesMade;

        if (instance == nullptr)
            return;

        const auto prepareStart = std::chrono::steady_clock::now();
        instance->setNonRealtime (false);
        instance->prepareToPlay (hostedRate, hostedBlock);
        const auto prepared = millisecondsSince (prepareStart);
        state.SetIterationTime ((created + prepared) * 1.0e-3);
        createTotal += created;
        prepareTotal += prepared;

        state.PauseTiming();
        instance->releaseResources();
        instance.reset();
        state.ResumeTiming();
    }

    const auto n = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["createMs"] = createTotal / n;
    state.counters["prepareMs"] = prepareTotal / n;

    if (kept != nullptr)
        kept->releaseResources();
}

/** range(0) is the block size. A prepared instance (complete at prepare) plays stereo pink noise
    at -12 dBFS; each block's processBlock is timed. "core%" is the mean block's share of one core
    in real time; a silent output fails the run. */
void HostedBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    auto instance = createInstance (state, blockSize);

    if (instance == nullptr)
        return;

    instance->setNonRealtime (false);
    instance->prepareToPlay (hostedRate, blockSize);

    constexpr int noiseBlocks = 96;
    const auto noise = KestraBench::makePinkNoise (2, noiseBlocks * blockSize);
    // Every bus channel the instance has; the side-chain's stay silent.
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    auto next = 0;
    auto seconds = 0.0, squares = 0.0;

    auto play = [&]
    {
        buffer.clear();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, (float) noise.getSample (ch, next * blockSize + i));

        next = (next + 1) % noiseBlocks;
        midi.clear();
        const auto start = std::chrono::steady_clock::now();
        instance->processBlock (buffer, midi);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };

    // Two seconds settle the ramps and start the workers.
    for (int i = 0; i < (int) (2.0 * hostedRate) / blockSize; ++i)
        play();

    for (auto _ : state)
    {
        const auto blockSeconds = play();
        state.SetIterationTime (blockSeconds);
        seconds += blockSeconds;
        squares += (double) buffer.getRMSLevel (0, 0, blockSize) * buffer.getRMSLevel (0, 0, blockSize);
    }

    instance->releaseResources();
    const auto n = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());

    if (std::sqrt (squares / n) < 1.0e-4)
        state.SkipWithError ("the output is silent");

    state.counters["core%"] = seconds / n / (blockSize / hostedRate) * 100.0;
}
} // namespace

BENCHMARK_CAPTURE (HostedInstanceStart, first, true)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (HostedInstanceStart, next, false)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (HostedBlock)->Arg (512)->Arg (64)->ArgName ("block")->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace HostedBench
