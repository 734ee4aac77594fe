#include "BiquadUnit.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace CalibrationBench
{
// The biquad unit: a plain scalar Direct Form I biquad in double over a stereo pair, on the same
// 512-frame blocks as the module benchmarks. Module benchmarks report their cost in this unit,
// measured once per run.

namespace
{
void BiquadUnit (benchmark::State& state)
{
    const auto noise = KestraBench::makePinkNoise (2, KestraBench::blockSize);
    juce::AudioBuffer<double> buffer (2, KestraBench::blockSize);
    auto biquad = KestraBench::makeCalibrationBiquad();

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        const auto start = std::chrono::steady_clock::now();
        biquad.process (buffer.getArrayOfWritePointers(), KestraBench::blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * KestraBench::blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["unitNs"] = KestraBench::biquadUnitNanoseconds();
}

BENCHMARK (BiquadUnit)->UseManualTime();
} // namespace
} // namespace CalibrationBench
