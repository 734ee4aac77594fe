#pragma once

#include "BiquadUnit.h"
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

/** One module of a benchmarked chain: its type, the parameters that differ from the defaults, and
    the toggles that keep it ramping. */
struct ModuleSetup
{
    const char* typeId;
    std::vector<std::pair<int, float>> settings;
    std::vector<ParameterToggle> toggles = {};
};

/** A module created through the registry and prepared as its rack node would: parameters at their
    defaults, then the setup's settings. It reads and writes the shared main pair; its other channels
    (side-chain, traces) are its own. */
class BenchModule
{
public:
    BenchModule (const ModuleSetup& setupToUse, double* left, double* right)
        : setup (setupToUse)
    {
        const auto* entry = Tessavon::CppFx::findModuleEntry (setup.typeId);

        if (entry == nullptr)
            return;

        module.reset (entry->create());
        Tessavon::CppFx::getModuleDescriptor (setup.typeId, &descriptor);
        module->prepare (sampleRate, blockSize);

        Tessavon::CppFx::ParameterInfo info;

        for (int p = 0; p < module->getNumParameters(); ++p)
            if (module->getParameterInfo (p, &info))
                module->setParameter (p, info.defaultValue);

        for (const auto& [index, value] : setup.settings)
            module->setParameter (index, value);

        numChannels = juce::jmax (juce::jmax (2, descriptor.numInputChannels, descriptor.numOutputChannels),
                                  descriptor.gainReductionChannel + 1, descriptor.sidechainFirstChannel + 1,
                                  descriptor.sidechainSecondChannel + 1);
        scratch.setSize (numChannels, blockSize);
        scratch.clear();
        channels.resize ((size_t) numChannels);
        channels[0] = left;
        channels[1] = right;

        for (int ch = 2; ch < numChannels; ++ch)
            channels[(size_t) ch] = scratch.getWritePointer (ch);
    }

    ~BenchModule()
    {
        if (module != nullptr)
            module->release();
    }

    bool isValid() const noexcept { return module != nullptr; }

    /** Applies the toggles for this block, then runs the block as the node does. */
    void processBlock (bool flip)
    {
        for (const auto& toggle : setup.toggles)
            module->setParameter (toggle.index, flip ? toggle.second : toggle.first);

        module->processWithTransport (channels.data(), numChannels, blockSize, &transport);

        if (descriptor.hasPostProcess != 0)
            module->postProcess (channels.data(), numChannels, blockSize, sampleRate);
    }

private:
    ModuleSetup setup;
    std::unique_ptr<Tessavon::CppModuleProcessor> module;
    Tessavon::CppFx::ModuleDescriptor descriptor;
    juce::AudioBuffer<double> scratch;
    std::vector<double*> channels;
    int numChannels = 2;
    const Tessavon::CppFx::TransportInfo transport;
};

/** Runs the modules in series on 512-frame stereo blocks of pink noise at 48 kHz. Reports ns per
    stereo frame (the mean, and the fastest block), the cost in biquad units (the calibration of
    BiquadUnit.h, measured in the same run: fastest over fastest, and mean over mean) and the share
    of one core that the chain takes in real time (over the mean block, and over the fastest). Only
    the modules' own work is timed: register with registerChainBenchmark. */
inline void runChainBenchmark (benchmark::State& state, const std::vector<ModuleSetup>& setups)
{
    const auto unit = biquadUnitNanoseconds();
    const auto noise = makePinkNoise (2, blockSize);
    juce::AudioBuffer<double> buffer (2, blockSize);
    std::vector<std::unique_ptr<BenchModule>> modules;

    for (const auto& setup : setups)
    {
        modules.push_back (
            std::make_unique<BenchModule> (setup, buffer.getWritePointer (0), buffer.getWritePointer (1)));

        if (!modules.back()->isValid())
        {
            state.SkipWithError ("module type not registered");
            return;
        }
    }

    bool flip = false;

    // Settles into steady state before timing.
    for (int i = 0; i < 200; ++i)
    {
        buffer.makeCopyOf (noise, true);

        for (auto& module : modules)
            module->processBlock (flip);
    }

    double totalSeconds = 0.0, fastestSeconds = 1.0e300;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        flip = !flip;

        const auto start = std::chrono::steady_clock::now();

        for (auto& module : modules)
            module->processBlock (flip);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        totalSeconds += seconds;
        fastestSeconds = std::min (fastestSeconds, seconds);
    }

    // The fastest block is the one no other process disturbed; the means are what a host pays.
    const auto frames = (double) state.iterations() * blockSize;
    const auto nanosecondsPerFrame = frames > 0.0 ? totalSeconds * 1.0e9 / frames : 0.0;
    const auto fastestPerFrame = frames > 0.0 ? fastestSeconds * 1.0e9 / blockSize : 0.0;
    state.counters["ns/sample"] = nanosecondsPerFrame;
    state.counters["fastestNs/sample"] = fastestPerFrame;
    state.counters["biquadUnits"] = fastestPerFrame / unit;
    state.counters["meanBiquadUnits"] = nanosecondsPerFrame / biquadUnitTimes().mean;
    state.counters["corePercent"] = nanosecondsPerFrame * 1.0e-9 * sampleRate * 100.0;
    state.counters["fastestCorePercent"] = fastestPerFrame * 1.0e-9 * sampleRate * 100.0;
}

/** Registers runChainBenchmark with manual timing; returns true for use in a static initialiser. */
inline bool registerChainBenchmark (const std::string& name, std::vector<ModuleSetup> setups)
{
    benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) { runChainBenchmark (state, setups); })
        ->UseManualTime();
    return true;
}

/** registerChainBenchmark for one module. */
inline bool registerModuleBenchmark (const std::string& name, const char* typeId,
                                     std::vector<std::pair<int, float>> settings,
                                     std::vector<ParameterToggle> toggles = {})
{
    return registerChainBenchmark (name, {ModuleSetup{typeId, std::move (settings), std::move (toggles)}});
}
} // namespace KestraBench
