/*
 * Benchmarks a processor row by building a minimal rack around it. BenchFront is a stub stereo
 * processor that serves as every row's front context. BenchRack is a ProcessorRow that acts as its
 * own rack context: createFxNode makes the child rows, and connectAudioPath wires each child
 * between the rack's input and output. Each benchmark follows the same order: add rows, insert
 * modules, call prepareToPlay, then hand a per-block lambda to runBlocks. runBlocks runs untimed
 * warm-up blocks first and then times blocks of identical noise.
 */
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/BypassParameter.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowMixParameter.h"
#include "rack/fxrack/RowRackContext.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace RowsBench
{
// What a processor row costs around its modules: four Gain nodes called one after another against
// the same nodes in a row at mix 1, with the mix ramping in every block, and with the row settled
// into bypass; and a stage of three rows rendered with the worker threads against in series.

namespace
{
using namespace Tessavon::FxRack;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A stub processor with stereo input and output that returns itself as the front processor and
// never reports that it is preparing.
class BenchFront : public KestraTest::StubProcessor, public RowFrontContext
{
public:
    BenchFront()
        : KestraTest::StubProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    juce::AudioProcessor& getFrontProcessor() override { return *this; }
    bool isFrontPreparing() const override { return false; }
};

/** A rack without presets or macros whose rows form one stage (flows 0, 1, 1 ...). */
class BenchRack : public ProcessorRow, public RowRackContext
{
public:
    // The base row gets a null rack context because this object is the top of the hierarchy and
    // supplies the context to its children through createFxNode.
    explicit BenchRack (BenchFront& frontToUse)
        : ProcessorRow (frontToUse, nullptr)
        , front (frontToUse)
    {
        setRebuildSynchronously (false);
    }

    ~BenchRack() override
    {
        // Nodes are removed from the back so the remaining indices into getChain() stay valid
        // during the loop; destroyRemovedNodes then runs once after every node has been removed.
        for (auto i = getChain().size(); --i >= 0;)
            removeFxNode (getChain()[i], false);

        destroyRemovedNodes();
    }

    ProcessorRow& addRow (bool joinsStage)
    {
        // The type passed in is empty because createFxNode ignores it and always makes a
        // ProcessorRow, which is what makes this cast succeed.
        auto& row = *dynamic_cast<ProcessorRow*> (insertFxNode ({}, getChain().size())->getProcessor());

        if (joinsStage)
        {
            // A row that joins the stage receives a state tree whose FxNodes child carries
            // ConnectionFlow 1; the first row keeps its default flow, which gives the 0, 1, 1
            // pattern.
            juce::ValueTree node ("RackNode");
            node.appendChild (juce::ValueTree ("FxNodes").setProperty ("ConnectionFlow", 1, nullptr), nullptr);
            row.setStateInformation (node);
        }

        return row;
    }

    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String&) override
    {
        return std::make_unique<ProcessorRow> (front, this);
    }

    // Node ids start at 1 and increase with every call, so no id is handed out twice.
    NodeID getNextNodeId() override { return ++lastNodeId; }
    bool isRack() const override { return true; }

    void connectAudioPath() override
    {
        // Before the input and output nodes exist there is nothing to connect.
        if (audioInputNode == nullptr || audioOutputNode == nullptr)
            return;

        // Only connections recorded on the previous pass are removed, and only those addConnection
        // accepted are recorded, so each rebuild undoes exactly what the last one made.
        for (const auto& connection : audioConnections)
            removeConnection (connection);

        audioConnections.clearQuick();

        // Each chain node gets both channels from the input and sends both to the output, so all
        // rows sit side by side between input and output rather than in series.
        for (auto* node : getChain())
        {
            for (int c = 0; c < 2; ++c)
            {
                for (const Connection connection : {Connection{{audioInputNode->nodeID, c}, {node->nodeID, c}},
                                                    Connection{{node->nodeID, c}, {audioOutputNode->nodeID, c}}})
                    if (addConnection (connection))
                        audioConnections.add (connection);
            }
        }
    }

    ProcessorRow& getRackRow() noexcept override { return *this; }
    ZibPresetMenu::Presets* getRackPresets() const override { return nullptr; }
    ParameterManager* getRackParameterManager() const override { return nullptr; }
    Tessavon::Pellomir::CanvasState* getRackCanvasState() const override { return nullptr; }
    juce::AudioProcessorParameter* getRackBypassParameter() const override { return &bypass; }

    BenchFront& front;
    // Mutable because the const getter above hands out a non-const pointer to it.
    mutable BypassParameter bypass;
    NodeID lastNodeId = 0;
};

juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> noise (2, blockSize);
    // A fixed seed gives every run the same block; 0.5 * (x - 0.5) for x in [0, 1) keeps samples
    // within [-0.25, 0.25).
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, 0.5 * (random.nextDouble() - 0.5));

    return noise;
}

template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    const auto noise = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);

    // Fifty untimed blocks let smoothed parameters and the mode 2 switch-off settle before timing
    // starts.
    for (int i = 0; i < 50; ++i)
    {
        buffer.makeCopyOf (noise, true);
        process (buffer, i);
    }

    auto block = 0;

    for (auto _ : state)
    {
        // The noise is restored before every block so processed output never feeds back into the
        // next block.
        buffer.makeCopyOf (noise, true);
        process (buffer, block++);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Items are samples per channel; for example, 1000 iterations report 512000 items.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void FourGainNodesDirectly (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<CppFxModuleProcessor>> nodes;

    for (int i = 0; i < 4; ++i)
    {
        // Four separate Gain modules, each prepared for stereo at 48 kHz and 512 samples, run one
        // after another on the same buffer with no row around them.
        nodes.push_back (std::make_unique<CppFxModuleProcessor> (Tessavon::ModuleTypes::gainTypeId, nullptr, nullptr,
                                                                 FxModuleProcessor::ModuleHostCallbacks{}));
        nodes.back()->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        nodes.back()->prepareToPlay (sampleRate, blockSize);
    }

    juce::MidiBuffer midi;
    runBlocks (state,
               [&] (juce::AudioBuffer<double>& buffer, int)
               {
                   for (auto& node : nodes)
                       node->processBlock (buffer, midi);
               });
}

/** range(0): 0 mix at 1, 1 mix ramping in every block, 2 switched off and settled. */
void RowAroundFourGainNodes (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    BenchFront front;
    BenchRack rack (front);
    auto& row = rack.addRow (false);

    // The four Gain nodes are inserted at indices 0 to 3, so they keep their creation order in the
    // chain.
    for (int i = 0; i < 4; ++i)
        row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, i);

    rack.prepareToPlay (sampleRate, blockSize);
    const auto mode = state.range (0);

    if (mode == 2)
        row.getEnabledParameter()->setValue (0.0f);

    juce::MidiBuffer midi;
    runBlocks (state,
               [&] (juce::AudioBuffer<double>& buffer, int block)
               {
                   if (mode == 1)
                       row.getMixParameter()->setValue (block % 2 == 0 ? 0.3f : 0.7f);

                   row.processBlock (buffer, midi);
               });

    // Read after timing, so it shows whether the row ended idle across its hierarchy.
    state.counters["settled"] = row.isIdleInHierarchy() ? 1 : 0;
}

/** Three rows of a compressor, a peak equaliser, a saturator and a filter in one stage;
    range(0) = 1 renders the second and third row on the worker threads, 0 all in series. */
void StageOfThreeRows (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto parallel = state.range (0) != 0;
    BenchFront front;
    BenchRack rack (front);

    for (int r = 0; r < 3; ++r)
    {
        // Only rows after the first join the stage, matching the flow pattern set in addRow.
        auto& row = rack.addRow (r > 0);

        for (const auto* type : {Tessavon::ModuleTypes::compressorTypeId, Tessavon::ModuleTypes::eqPeakTypeId,
                                 Tessavon::ModuleTypes::saturatorMk2TypeId, Tessavon::ModuleTypes::filterTypeId})
            row.insertFxNode (type, row.getChain().size());
    }

    rack.setMaxWorkerThreads (2);
    // The serial variant is requested by marking the rack non-realtime; both variants allow up to
    // two workers.
    rack.setNonRealtime (!parallel);
    rack.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    runBlocks (state, [&] (juce::AudioBuffer<double>& buffer, int) { rack.processBlock (buffer, midi); });

    state.counters["workers"] = rack.getWorkerThreads().size();
    state.counters["overruns"] = rack.getNumParallelOverruns();
}
} // namespace

BENCHMARK (FourGainNodesDirectly)->Unit (benchmark::kMicrosecond);
BENCHMARK (RowAroundFourGainNodes)->Arg (0)->Arg (1)->Arg (2)->ArgName ("mode")->Unit (benchmark::kMicrosecond);
// Wall-clock time is reported because the parallel variant spreads work over worker threads, where
// the benchmark thread's CPU time would miss it.
BENCHMARK (StageOfThreeRows)->Arg (0)->Arg (1)->ArgName ("parallel")->Unit (benchmark::kMicrosecond)->UseRealTime();
} // namespace RowsBench
