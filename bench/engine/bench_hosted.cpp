#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>
#include <optional>

// What a host waits for when it starts the built VST3: creating an instance and its first prepare
// for real time at 48 kHz and 512 samples, through JUCE's VST3 hosting on this thread. The first
// instance of a process also loads the module; run that case alone
// (--benchmark_filter=HostedInstanceStart/first) and repeat the process for a spread. The
// environment variable KESTRA_BENCH_VST3 names another bundle to time (another build's).

namespace HostedStartBench
{
namespace
{
constexpr double hostedRate = 48000.0;
constexpr int hostedBlock = 512;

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

    const auto description = describeBundle();

    if (!description.has_value())
    {
        state.SkipWithError ("the built VST3 bundle does not load");
        return;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> kept;

    if (!first)
        kept = format.createInstanceFromDescription (*description, hostedRate, hostedBlock, error);

    double createTotal = 0.0, prepareTotal = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto instance = format.createInstanceFromDescription (*description, hostedRate, hostedBlock, error);
        const auto created = millisecondsSince (start);
        ++instancesMade;

        if (instance == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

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
} // namespace

BENCHMARK_CAPTURE (HostedInstanceStart, first, true)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (HostedInstanceStart, next, false)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace HostedStartBench
