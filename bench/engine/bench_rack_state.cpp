/*
 * Measures one state round trip on a rack. A saved tree is built once, untimed, from a live rack
 * with rows, modules and macro assignments. Each timed iteration then builds a new stub front and
 * rack, restores from a copy of that tree and serialises the rack back to bytes. The front is a
 * stub processor with stereo input and output that reports no editor, no preparing and no
 * restoring, and it keeps any bypass parameter the rack hands it.
 */
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "parameters/BypassParameter.h"
#include "parameters/MacroParameter.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/RackFrontContext.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace RackStateBench
{
// What a host's scan pays for the rack's state: restoring a ten-row tree of 36 modules with 40
// macro assignments into a fresh rack, and writing it back.

namespace
{
using namespace Tessavon::FxRack;

class BenchFront : public KestraTest::StubProcessor, public RackFrontContext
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
    bool isFrontRestoringState() const override { return false; }
    bool hasActiveEditor() const override { return false; }
    ZibPresetMenu::Presets* getCreatorPresets() const override { return nullptr; }
    // Takes the parameter out of the unique_ptr and registers it on the stub processor.
    void adoptBypassParameter (std::unique_ptr<BypassParameter> parameter) override
    {
        addParameter (parameter.release());
    }
};

/** Ten rows, alternately serial and parallel, of 36 modules in all; every module's first two
    parameters drive macros. */
juce::ValueTree makeTree()
{
    // Module m of row r gets types[(r + m) % 4]; row 1, for example, inserts compressor, filter,
    // saturator, gain.
    const char* const types[] = {"vx_cppfx_gain", "vx_cppfx_compressor", "vx_cppfx_filter", "vx_cppfx_saturator"};
    // The front and rack live only inside makeTree; only the saved tree leaves it.
    BenchFront front;
    Processor rack (front);
    auto macroIndex = 0;

    for (int r = 0; r < 10; ++r)
    {
        // Row 0 is used without being added; addRow adds rows 1 to 9.
        if (r > 0)
            rack.addRow (r);

        auto* row = rack.getRackRows()[r];

        // Rows 0 to 5 get four modules and rows 6 to 9 get three: 24 + 12 = 36.
        for (int m = 0; m < (r < 6 ? 4 : 3); ++m)
            row->insertFxNode (types[(r + m) % 4], m);

        for (auto* module : row->getModuleNodes())
        {
            const auto parameters = module->getAudioProcessor().getParameters();

            // At most two parameters per module and 40 macros in all; if every module has two, the
            // 40th assignment falls on the 20th module, the last one in row 4.
            for (int p = 0; p < juce::jmin (2, parameters.size()) && macroIndex < 40; ++p)
                rack.getMacros()[macroIndex++]->addAssignedParameter (
                    dynamic_cast<juce::RangedAudioParameter*> (parameters[p]), &module->getAudioProcessor());
        }
    }

    juce::ValueTree tree{"rackProcessorSaveTree"};
    rack.getState (tree);
    return tree;
}

void BM_RackRestoreAndWrite (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // Keeps oversampling updater threads in the racks built below from starting on their own.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    const auto tree = makeTree();

    for (auto _ : state)
    {
        // A new front and rack each iteration, so every restore starts from an empty rack.
        BenchFront front;
        Processor rack (front);
        // createCopy gives each restore its own tree, so the template built by makeTree is never
        // changed.
        rack.setStateInformation (tree.createCopy());

        juce::MemoryBlock written;
        // Writing back is timed too; reading the size keeps the write from being optimised away.
        rack.getStateInformation (written);
        benchmark::DoNotOptimize (written.getSize());
    }
}
} // namespace

BENCHMARK (BM_RackRestoreAndWrite)->Unit (benchmark::kMillisecond);
} // namespace RackStateBench
