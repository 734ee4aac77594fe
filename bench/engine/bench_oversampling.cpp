// Module nodes with oversampling: Clipper and Saturator Mk2 at "Off" (one pass-through stage) and at
// 2x to 16x, with each filter, steady and while a switch runs (two processors and the crossfade);
// and meter pushes at 2, 8 and 64 channels, peak and RMS. 512-frame blocks at 48 kHz; compare the
// CPU time per block with the biquad unit (BiquadUnit.h, ns per frame) reported beside it.

#include "BiquadUnit.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "widgets/audio/MetersLevelState.h"
#include "widgets/audio/MetersProcessor.h"

#include <benchmark/benchmark.h>

namespace OversamplingBench
{
namespace
{
using KestraBench::blockSize;
using KestraBench::sampleRate;

void report (benchmark::State& state, int framesPerIteration)
{
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * framesPerIteration,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["unitNs"] = KestraBench::biquadUnitNanoseconds();
}

// A standalone node with no rack or row; setStages takes a stage count, where stage n names the
// factor 2^n in the registered names and 0 names Off.
class BenchNode : public Tessavon::FxRack::CppFxModuleProcessor
{
public:
    explicit BenchNode (const char* typeId)
        : CppFxModuleProcessor (typeId, nullptr, nullptr, {})
    {
    }

    void setStages (int stages)
    {
        auto* parameter = getOversamplingParameter();
        // Converts the stage count through the parameter's own range, so a stage count of 3 lands
        // at whatever normalised value that range gives to 3.
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 ((float) stages));
    }
};

void OversampledNode (benchmark::State& state, const char* typeId, int stages, int filter, bool switching)
{
    // Keeps JUCE initialised for the node's whole life; the inner braces make the node die before
    // the flag is restored and before this object is destroyed.
    const juce::ScopedJuceInitialiser_GUI juce;
    // With automatic starts off, the updater thread does not run by itself; the switching case
    // drives it by hand with runPass, untimed.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    {
        BenchNode node (typeId);
        auto& switcher = *node.getOversamplingSwitcher();
        node.setStages (stages);
        switcher.setFilterType (filter);
        node.prepareToPlay (sampleRate, blockSize);

        const auto noise = KestraBench::makePinkNoise (2, blockSize);
        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Tracks the filter currently requested, so each new switch flips it.
        auto nextFilter = filter;

        for (auto _ : state)
        {
            // A new switch starts only after the last one has finished, so every switch's
            // crossfade runs in full over timed blocks.
            if (switching && !switcher.isSwitching())
            {
                // Another processor of the same factor, built untimed and picked up in the next block.
                state.PauseTiming();
                // 1 - x flips between 1 and 0, the values named IIR and FIR, while the factor
                // stays as it is.
                nextFilter = 1 - nextFilter;
                switcher.setFilterType (nextFilter);
                switcher.getUpdaterThread().runPass();
                state.ResumeTiming();
            }

            buffer.makeCopyOf (noise, true);
            node.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    // The flag is set on the class, not the node, so it is restored here for the benchmarks that
    // follow in the same process.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
    report (state, blockSize);
}

/** A display's intake: one level state per listener. */
struct Intake : QZ::Meters::Processor::Listener
{
    explicit Intake (QZ::Meters::LevelState::Mode mode)
        : state (mode)
    {
    }

    void numChannelsChanged (int) override {}
    // Both sample types pass the block straight to the one level state.
    void newBlock (const juce::AudioBuffer<double>& block) override { state.newBlock (block); }
    void newBlock (const juce::AudioBuffer<float>& block) override { state.newBlock (block); }

    // Built with the benchmark's mode, peak or RMS, and ticked once after each push.
    QZ::Meters::LevelState state;
};

void MeterPush (benchmark::State& state, int numChannels, QZ::Meters::LevelState::Mode mode)
{
    // The intake is declared after the processor and so is destroyed first; the listener is
    // removed at the end while both are alive.
    QZ::Meters::Processor processor;
    Intake intake (mode);
    processor.setNumChannels (numChannels);
    processor.addListener (&intake);

    juce::AudioBuffer<double> block (numChannels, blockSize);
    // One channel of pink noise copied into every channel, so all channels carry the same signal.
    const auto noise = KestraBench::makePinkNoise (1, blockSize);

    for (int ch = 0; ch < numChannels; ++ch)
        block.copyFrom (ch, 0, noise, 0, 0, blockSize);

    for (auto _ : state)
    {
        processor.pushBlockToListeners (block);
        // Consumes the levels just pushed; ClobberMemory keeps the push and the tick from being
        // dropped.
        intake.state.tick (numChannels, true);
        benchmark::ClobberMemory();
    }

    report (state, blockSize);
    processor.removeListener (&intake);
}

// Registers 2 types × 5 stage settings × 2 filters × 2 modes = 40 oversampled benchmarks, plus 3
// channel counts × 2 modes = 6 meter benchmarks.
const bool registered = []
{
    using Tessavon::ModuleTypes::clipperTypeId;
    using Tessavon::ModuleTypes::saturatorMk2TypeId;

    for (const auto* typeId : {clipperTypeId, saturatorMk2TypeId})
        for (int stages = 0; stages <= 4; ++stages)
            for (const auto filter : {1, 0})
                for (const auto switching : {false, true})
                {
                    // Stages 3, filter 0 and switching yield the text after "vx_cppfx_" in the
                    // type id followed by "/8x/FIR/switching"; stage 0 gives "Off".
                    const auto name = juce::String (typeId).fromFirstOccurrenceOf ("vx_cppfx_", false, false) + "/"
                                      + (stages == 0 ? juce::String ("Off") : juce::String (1 << stages) + "x") + "/"
                                      + (filter == 1 ? "IIR" : "FIR") + (switching ? "/switching" : "/steady");
                    benchmark::RegisterBenchmark (("OversampledNode/" + name).toRawUTF8(), OversampledNode, typeId,
                                                  stages, filter, switching);
                }

    for (const auto channels : {2, 8, 64})
        for (const auto mode : {QZ::Meters::LevelState::peak, QZ::Meters::LevelState::rms})
            benchmark::RegisterBenchmark (("MeterPush/" + juce::String (channels) + "ch/"
                                           + (mode == QZ::Meters::LevelState::peak ? "peak" : "rms"))
                                              .toRawUTF8(),
                                          MeterPush, channels, mode);

    return true;
}();
} // namespace
} // namespace OversamplingBench
