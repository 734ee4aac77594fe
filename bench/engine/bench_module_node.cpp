#include "modules/host/node/CppFxModuleProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace ModuleNodeBench
{
// What a module node adds around a Gain module: the module alone, then the node switched on
// (dry path fed, module run), and the node settled in bypass (dry path only, displays fed).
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
    BenchNode()
        : CppFxModuleProcessor (Tessavon::ModuleTypes::gainTypeId, nullptr, nullptr, {})
    {
        enabled = getEnabledParameter();
    }

    juce::RangedAudioParameter* enabled;
};

void GainNode (benchmark::State& state, bool bypassed)
{
    BenchNode node;
    auto* gain = node.getParameterById ("gain/gain");
    gain->setValueNotifyingHost (dynamic_cast<juce::RangedAudioParameter*> (gain)->convertTo0to1 (-6.0f));
    node.pushAllParametersToModule();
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

void GainNodeActive (benchmark::State& state)
{
    GainNode (state, false);
}

void GainNodeBypassed (benchmark::State& state)
{
    GainNode (state, true);
}
} // namespace

BENCHMARK (GainModuleAlone);
BENCHMARK (GainNodeActive);
BENCHMARK (GainNodeBypassed);
} // namespace ModuleNodeBench
