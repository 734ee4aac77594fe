#include "modules/host/node/CppFxModuleProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace ModuleNodeBench
{
// What a module node adds around a Gain module: the module alone, then the node switched on
// (dry path fed, module run), and the node settled in bypass (dry path only, displays fed); and a
// node with a latency settled in bypass (its dry path delayed).
// 512-sample stereo blocks at 48 kHz; compare the ns/sample counters.

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> noise (2, blockSize);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, random.nextDouble() - 0.5);

    return noise;
}

void setRate (benchmark::State& state)
{
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GainModuleAlone (benchmark::State& state)
{
    const std::unique_ptr<Tessavon::CppModuleProcessor> module (
        Tessavon::CppFx::findModuleEntry (Tessavon::ModuleTypes::gainTypeId)->create());
    module->prepare (sampleRate, blockSize);
    module->setParameter (0, -6.0f);

    const auto noise = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);
    const Tessavon::CppFx::TransportInfo transport;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        module->processWithTransport (const_cast<double**> (buffer.getArrayOfWritePointers()), 2, blockSize,
                                      &transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRate (state);
}

class BenchNode : public Tessavon::FxRack::CppFxModuleProcessor
{
public:
    explicit BenchNode (const juce::String& typeId = Tessavon::ModuleTypes::gainTypeId)
        : CppFxModuleProcessor (typeId, nullptr, nullptr, {})
    {
        enabled = getEnabledParameter();
    }

    juce::RangedAudioParameter* enabled;
};

void runNode (benchmark::State& state, BenchNode& node, bool bypassed)
{
    node.pushAllParametersToModule();
    node.applyLatencyChange();
    node.prepareToPlay (sampleRate, blockSize);
    static_cast<juce::AudioProcessorParameter*> (node.enabled)->setValue (bypassed ? 0.0f : 1.0f);

    const auto noise = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Past any switching crossfade.
    for (int i = 0; i < 20; ++i)
    {
        buffer.makeCopyOf (noise, true);
        node.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRate (state);
}

void GainNode (benchmark::State& state, bool bypassed)
{
    BenchNode node;
    auto* gain = node.getParameterById ("gain/gain");
    gain->setValueNotifyingHost (dynamic_cast<juce::RangedAudioParameter*> (gain)->convertTo0to1 (-6.0f));
    runNode (state, node, bypassed);
}

void GainNodeActive (benchmark::State& state)
{
    GainNode (state, false);
}

void GainNodeBypassed (benchmark::State& state)
{
    GainNode (state, true);
}

// A sample-delay node of 96 samples settled in bypass: its dry path, delayed by its latency.
void DelayNodeBypassed (benchmark::State& state)
{
    BenchNode node (Tessavon::ModuleTypes::sampleDelayTypeId);
    auto* delay = node.getLatencyParameter();

    if (delay == nullptr)
    {
        state.SkipWithError ("the sample delay has no delay parameter");
        return;
    }

    delay->setValueNotifyingHost (delay->convertTo0to1 (96.0f));
    runNode (state, node, true);
    state.counters["latency"] = node.getReportedLatency();
}
} // namespace

BENCHMARK (GainModuleAlone);
BENCHMARK (GainNodeActive);
BENCHMARK (GainNodeBypassed);
BENCHMARK (DelayNodeBypassed);
} // namespace ModuleNodeBench
