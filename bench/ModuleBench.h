#pragma once

#include "modules/dsp/ModuleRegistry.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KestraBench
{
/** A parameter that flips between two values at the start of every timed block. */
struct ParameterToggle
{
    int index;
    float first, second;
};

/** Runs a module created through the registry on 512-sample blocks of noise at 48 kHz, as its
    rack node would: parameters at their defaults, then `settings`; with toggles, each block first
    sets every listed parameter to its other value, so the module ramps or crossfades throughout.
    Reports ns per sample. Only the module's own work is timed: register with registerModuleBenchmark. */
inline void runModuleBenchmark (benchmark::State& state, const char* typeId,
                                const std::vector<std::pair<int, float>>& settings,
                                const std::vector<ParameterToggle>& toggles = {})
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    const auto* entry = Tessavon::CppFx::findModuleEntry (typeId);

    if (entry == nullptr)
    {
        state.SkipWithError ("module type not registered");
        return;
    }

    const std::unique_ptr<Tessavon::CppModuleProcessor> module (entry->create());
    auto descriptor = std::make_unique<Tessavon::CppFx::ModuleDescriptor>();
    Tessavon::CppFx::getModuleDescriptor (typeId, descriptor.get());

    module->prepare (sampleRate, blockSize);
    auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();

    for (int p = 0; p < module->getNumParameters(); ++p)
        if (module->getParameterInfo (p, info.get()))
            module->setParameter (p, info->defaultValue);

    for (const auto& [index, value] : settings)
        module->setParameter (index, value);

    const auto numChannels = juce::jmax (juce::jmax (2, descriptor->numInputChannels, descriptor->numOutputChannels),
                                         descriptor->gainReductionChannel + 1, descriptor->sidechainFirstChannel + 1,
                                         descriptor->sidechainSecondChannel + 1);
    juce::AudioBuffer<double> noise (numChannels, blockSize), buffer (numChannels, blockSize);
    juce::Random random (42);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, random.nextDouble() - 0.5);

    const Tessavon::CppFx::TransportInfo transport;
    auto** channels = const_cast<double**> (buffer.getArrayOfWritePointers());
    bool flip = false;

    // Settles into steady state before timing.
    for (int i = 0; i < 200; ++i)
    {
        buffer.makeCopyOf (noise, true);
        module->processWithTransport (channels, numChannels, blockSize, &transport);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        flip = !flip;

        const auto start = std::chrono::steady_clock::now();

        for (const auto& toggle : toggles)
            module->setParameter (toggle.index, flip ? toggle.second : toggle.first);

        module->processWithTransport (channels, numChannels, blockSize, &transport);

        if (descriptor->hasPostProcess != 0)
            module->postProcess (channels, numChannels, blockSize, sampleRate);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    module->release();
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Registers a benchmark of runModuleBenchmark with manual timing; returns true for use in a
    static initialiser. */
inline bool registerModuleBenchmark (const std::string& name, const char* typeId,
                                     std::vector<std::pair<int, float>> settings,
                                     std::vector<ParameterToggle> toggles = {})
{
    benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state)
                                  { runModuleBenchmark (state, typeId, settings, toggles); })
        ->UseManualTime();
    return true;
}
} // namespace KestraBench
