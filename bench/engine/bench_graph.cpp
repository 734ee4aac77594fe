#include "rack/AudioGraphIOProcessor.h"
#include "rack/BackgroundAudioThread.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace GraphBench
{
namespace
{
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

constexpr int benchBlockSize = 512;
constexpr double benchSampleRate = 48000.0;

/** A stereo gain stage, the smallest real work a node does. */
class GainNode : public KestraTest::StubProcessor
{
public:
    GainNode() { setPlayConfigDetails (2, 2, benchSampleRate, benchBlockSize); }

    const juce::String getName() const override { return "Gain"; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (0.999f); }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { buffer.applyGain (0.999); }
    bool supportsDoublePrecisionProcessing() const override { return true; }
};

/** A row-like graph: input, a chain of nodes, output; optionally a member of a parallel stage. */
class BenchRow : public ProcessorGraph
{
public:
    BenchRow (std::vector<std::unique_ptr<juce::AudioProcessor>> chain, bool joinsStage)
        : parallel (joinsStage)
    {
        enableAllBuses();
        setProcessingPrecision (doublePrecision);
        setRebuildSynchronously (true);
        wireSeries (*this, std::move (chain));
    }

    bool joinsParallelStage() const override { return parallel; }

    static void wireSeries (ProcessorGraph& graph, std::vector<std::unique_ptr<juce::AudioProcessor>> chain)
    {
        auto previous = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        const auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;

        for (auto& processor : chain)
        {
            const auto id = graph.addNode (std::move (processor))->nodeID;
            for (auto c = 0; c < 2; ++c)
                graph.addConnection ({{previous, c}, {id, c}});
            previous = id;
        }

        for (auto c = 0; c < 2; ++c)
            graph.addConnection ({{previous, c}, {output, c}});

        graph.topologyChanged();
    }

private:
    const bool parallel;
};

/** A processor doing a fixed amount of filtering work per block. */
class FixedWorkNode : public GainNode
{
public:
    explicit FixedWorkNode (int numPasses = 200)
        : passes (numPasses)
    {
    }

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override
    {
        for (auto c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            for (auto pass = 0; pass < passes; ++pass)
            {
                auto state = 0.0;
                for (auto n = 0; n < buffer.getNumSamples(); ++n)
                    samples[n] = state = 0.5 * samples[n] + 0.49 * state;
            }
        }
    }

private:
    const int passes;
};

std::vector<std::unique_ptr<juce::AudioProcessor>> makeGains (int count)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> chain;
    for (auto i = 0; i < count; ++i)
        chain.push_back (std::make_unique<GainNode>());
    return chain;
}

struct Rack
{
    explicit Rack (int numRows, int nodesPerRow)
    {
        graph.enableAllBuses();
        graph.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        graph.setRebuildSynchronously (true);

        std::vector<std::unique_ptr<juce::AudioProcessor>> chain;
        for (auto r = 0; r < numRows; ++r)
        {
            auto row = std::make_unique<BenchRow> (makeGains (nodesPerRow), false);
            rows.push_back (row.get());
            chain.push_back (std::move (row));
        }

        BenchRow::wireSeries (graph, std::move (chain));
        graph.prepareToPlay (benchSampleRate, benchBlockSize);
    }

    ProcessorGraph graph;
    std::vector<BenchRow*> rows;
};

juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> buffer (2, benchBlockSize);
    juce::Random random (1);
    for (auto c = 0; c < 2; ++c)
        for (auto n = 0; n < benchBlockSize; ++n)
            buffer.setSample (c, n, random.nextDouble() - 0.5);
    return buffer;
}

void BM_RebuildTenRowsOfFourNodes (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Rack rack (10, 4);

    for (auto _ : state)
    {
        for (auto* row : rack.rows)
            row->topologyChanged();

        rack.graph.topologyChanged();
    }
}
BENCHMARK (BM_RebuildTenRowsOfFourNodes)->Unit (benchmark::kMicrosecond);

void BM_BlockThroughGraph (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Rack rack (10, 4);
    auto buffer = makeNoise();
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        rack.graph.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_BlockThroughGraph)->Unit (benchmark::kMicrosecond);

void BM_BlockThroughProcessorsDirectly (benchmark::State& state)
{
    auto processors = makeGains (40);
    auto buffer = makeNoise();
    juce::MidiBuffer midi;

    for (auto& p : processors)
    {
        p->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        p->prepareToPlay (benchSampleRate, benchBlockSize);
    }

    for (auto _ : state)
    {
        for (auto& p : processors)
            p->processBlock (buffer, midi);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_BlockThroughProcessorsDirectly)->Unit (benchmark::kMicrosecond);

/** Runs the calling thread with realtime priority while in scope, as a host's audio thread
    runs; without the privilege it stays as it is. */
class ScopedRealtimeAudioThread
{
public:
    ScopedRealtimeAudioThread()
    {
        pthread_getschedparam (pthread_self(), &oldPolicy, &oldParam);
        sched_param param{};
        param.sched_priority = sched_get_priority_max (SCHED_RR);
        realtime = pthread_setschedparam (pthread_self(), SCHED_RR, &param) == 0;
    }

    ~ScopedRealtimeAudioThread() { pthread_setschedparam (pthread_self(), oldPolicy, &oldParam); }

    bool realtime = false;

private:
    int oldPolicy = 0;
    sched_param oldParam{};
};

/** Adds a row holding the chain beside the stage's others, between the rack's input and output. */
void addStageRow (ProcessorGraph& rack, std::vector<std::unique_ptr<juce::AudioProcessor>> chain, bool parallel,
                  ProcessorGraph::NodeID input, ProcessorGraph::NodeID output)
{
    const auto id = rack.addNode (std::make_unique<BenchRow> (std::move (chain), parallel))->nodeID;

    for (auto c = 0; c < 2; ++c)
    {
        rack.addConnection ({{input, c}, {id, c}});
        rack.addConnection ({{id, c}, {output, c}});
    }
}

/** Prepares the stage and renders it from a realtime calling thread (where allowed) for the
    benchmark's iterations; counts overruns and whether the caller ran realtime. */
void renderStage (benchmark::State& state, ProcessorGraph& rack)
{
    rack.prepareToPlay (benchSampleRate, benchBlockSize);
    auto buffer = makeNoise();
    juce::MidiBuffer midi;
    const ScopedRealtimeAudioThread audioThread;
    state.counters["realtimeCaller"] = audioThread.realtime ? 1 : 0;

    for (auto _ : state)
    {
        rack.processBlock (buffer, midi);
        buffer.applyGain (0.01);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["overruns"] = rack.getNumParallelOverruns();
}

/** A stage of n rows of fixed work, side by side; range(1) = 1 runs rows after the first on
    the worker threads, 0 runs them all in series on the calling thread. */
void BM_StageOfRows (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto numRows = (int) state.range (0);
    const auto parallel = state.range (1) != 0;

    ProcessorGraph rack;
    rack.enableAllBuses();
    rack.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    rack.setMaxWorkerThreads (numRows);
    const auto input = rack.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
    const auto output = rack.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;

    for (auto r = 0; r < numRows; ++r)
    {
        std::vector<std::unique_ptr<juce::AudioProcessor>> chain;
        chain.push_back (std::make_unique<FixedWorkNode>());
        addStageRow (rack, std::move (chain), parallel && r > 0, input, output);
    }

    renderStage (state, rack);
    auto realtimeWorkers = 0;
    for (auto* worker : rack.getWorkerThreads())
        realtimeWorkers += static_cast<Tessavon::BackgroundAudioThread*> (worker)->startedRealtime() ? 1 : 0;
    state.counters["realtimeWorkers"] = realtimeWorkers;
    rack.releaseResources();
}
BENCHMARK (BM_StageOfRows)
    ->ArgsProduct ({{2, 3, 4}, {0, 1}})
    ->ArgNames ({"rows", "parallel"})
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

/** A stage whose first row is light and whose second, parallel row is heavy, so that the
    audio thread soon has nothing left to do but wait: what handing a row to a worker and
    taking it back costs: range(0) = 1 runs the second row on a worker, 0 runs both here. */
void BM_UnevenStage (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto parallel = state.range (0) != 0;
    constexpr auto heavyPasses = 50;

    ProcessorGraph rack;
    rack.enableAllBuses();
    rack.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    const auto input = rack.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
    const auto output = rack.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;

    for (const auto heavy : {false, true})
    {
        std::vector<std::unique_ptr<juce::AudioProcessor>> chain;
        if (heavy)
            chain.push_back (std::make_unique<FixedWorkNode> (heavyPasses));
        else
            chain.push_back (std::make_unique<GainNode>());

        addStageRow (rack, std::move (chain), parallel && heavy, input, output);
    }

    renderStage (state, rack);
    rack.releaseResources();
}
BENCHMARK (BM_UnevenStage)->Arg (0)->Arg (1)->ArgName ("parallel")->Unit (benchmark::kMicrosecond)->UseRealTime();
} // namespace
} // namespace GraphBench
