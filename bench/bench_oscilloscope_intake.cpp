// The oscilloscope item's intake per processing call of the rack: one input, or two inputs whose
// second block completes the cycle and pushes four channels, for blocks of 64 to 4096 samples.

#include "canvas/CanvasBuilder.h"
#include "canvas/plots/OscilloscopeComponent.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"
#include "modules/host/sidechain/SendPlotSource.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>

namespace OscilloscopeIntakeBench
{
namespace
{
using Tessavon::FxRack::SendPlotSource;

/** An oscilloscope item laid out at 400 x 200 over two sends prepared for the block size. */
struct IntakeRig
{
    IntakeRig (int blockSize, bool twoInputs)
    {
        first = state.emplaceObject<SendPlotSource> ("First");
        second = state.emplaceObject<SendPlotSource> ("Second");
        first->prepare (48000.0, blockSize);
        second->prepare (48000.0, blockSize);
        builder = Tessavon::Pellomir::CanvasBuilder::create (state);

        juce::ValueTree node ("Oscilloscope", {{"Input", "First"}, {"Input2", twoInputs ? "Second" : ""}});
        builder->getGuiRootNode().appendChild (node, nullptr);
        item = builder->createGuiItem (node);
        item->setBounds (0, 0, 400, 200);
    }

    ~IntakeRig()
    {
        item.reset();
        builder.reset();
    }

    Tessavon::SilentProcessor processor;
    std::atomic<std::uint64_t> blockNumber{0};
    Tessavon::Pellomir::CanvasState state{processor, [this] { return blockNumber.load(); }};
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
    std::unique_ptr<Mavrel::GuiItem> item;
    SendPlotSource* first = nullptr;
    SendPlotSource* second = nullptr;
};

void BM_OscilloscopeIntake (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto blockSize = (int) state.range (0);
    const auto twoInputs = state.range (1) == 2;
    IntakeRig rig (blockSize, twoInputs);

    juce::AudioBuffer<double> block (2, blockSize);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (ch, i, std::sin (0.01 * i + ch));

    for (auto _ : state)
    {
        ++rig.blockNumber;
        rig.first->pushBlock (block);

        if (twoInputs)
            rig.second->pushBlock (block);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_OscilloscopeIntake)->ArgsProduct ({{64, 256, 1024, 4096}, {1, 2}})->ArgNames ({"samples", "inputs"});
} // namespace
} // namespace OscilloscopeIntakeBench
