/*
 * Times building a module node for each type id from moduleTypeIds, and one side-chain fill of a
 * 512-sample block. The construction benchmarks are registered during static initialisation, one
 * per type id, in microseconds. The fill builds a compressor node on a rack stub that offers only
 * a host side-chain buffer and selects the external source. It writes four channels of noise into
 * that bus once, then times fillSidechainChannels alone on a block sized to the node's required
 * channels.
 */
#include "modules/host/node/CppFxModuleProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace NodeConstructionBench
{
// Building a module node of each type as a row does (module, descriptors, parameters, links and
// the auxiliary parts), and one side-chain fill of a 512-sample block from the host's bus.

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void ConstructNode (benchmark::State& state, const char* typeId)
{
    for (auto _ : state)
    {
        // Built standalone with null contexts, and destroyed at the end of each iteration, so
        // teardown is timed as well.
        Tessavon::FxRack::CppFxModuleProcessor node (typeId, nullptr, nullptr, {});
        benchmark::DoNotOptimize (node.getModule());
    }
}

// Runs once during static initialisation, before the benchmark runner reads its registry; the bool
// only forces the call.
const bool nodeBenchmarksRegistered = []
{
    for (const auto& typeId : Tessavon::ModuleTypes::moduleTypeIds())
        benchmark::RegisterBenchmark (("ConstructNode/" + typeId).toRawUTF8(), ConstructNode, typeId.toRawUTF8())
            ->Unit (benchmark::kMicrosecond);

    return true;
}();

// A rack of no rows that offers the host's side-chain bus.
class HostBusRack : public Tessavon::FxRack::RackContext
{
public:
    juce::Array<Tessavon::FxRack::RackRowContext*> getRows() const override { return {}; }
    void addListener (Listener*) override {}
    void removeListener (Listener*) override {}
    bool isRestoringState() const override { return false; }
    bool isPrepared() const override { return true; }
    void markCurrentPresetModified() override {}
    QZ::SidechainInputBuffer* getHostSidechainBuffer() const override { return &hostBus; }

    // Mutable so the const getter can hand out a writable pointer.
    mutable QZ::SidechainInputBuffer hostBus{blockSize, 2, 3};
};

void SidechainFill (benchmark::State& state)
{
    // Declared before the node, which holds its address, so the node is destroyed first.
    HostBusRack rack;
    Tessavon::FxRack::CppFxModuleProcessor node (Tessavon::ModuleTypes::compressorTypeId, &rack, nullptr, {});
    auto& input = *node.getSidechainInput();
    // The source map is rebuilt before the external source is selected, and both happen before
    // prepareToPlay.
    input.rebuildSourceMap();
    input.selectSource (QZ::externalSidechainSourceId);
    node.prepareToPlay (sampleRate, blockSize);

    // Four channels of seeded noise (seed 7), written to the bus once, so every timed fill reads
    // the same content.
    juce::AudioBuffer<double> host (4, blockSize);
    juce::Random random (7);

    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < blockSize; ++i)
            host.setSample (ch, i, random.nextDouble() - 0.5);

    rack.hostBus.writeHostChannels (host);
    // Cleared once; getChannels().first names the channel whose read pointer keeps the fill from
    // being optimised away.
    juce::AudioBuffer<double> block (node.getRequiredChannels(), blockSize);
    block.clear();

    for (auto _ : state)
    {
        input.fillSidechainChannels (block);
        benchmark::DoNotOptimize (block.getReadPointer (input.getChannels().first));
    }

    // kIsRate with kInvert turns iterations × 512 samples into time per sample.
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (SidechainFill);
} // namespace
} // namespace NodeConstructionBench
