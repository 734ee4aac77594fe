#include "presets/PresetBrowser.h"
#include "presets/Presets.h"

#include <benchmark/benchmark.h>

// Rebuilding the preset browser's rows over 5,000 preset files in 50 folders.

namespace
{
struct NoState final : juce::AudioProcessor
{
    const juce::String getName() const override { return "bench"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

void browserRebuildOver5000Presets (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kestra-bench-presets", "", false);

    for (int f = 0; f < 50; ++f)
        for (int p = 0; p < 100; ++p)
            folder.getChildFile ("Folder " + juce::String (f) + "/Preset " + juce::String (p) + ".quenbrypreset")
                .create();

    {
        NoState processor;
        ZibPresetMenu::Config config;
        config.presetsFolder = folder.getFullPathName();
        ZibPresetMenu::Presets presets (processor, "Tessavon", "Quenbry", config, "");
        juce::Component host;
        host.setSize (400, 600);
        host.addAndMakeVisible (presets);
        presets.setBounds (0, 0, 400, 40);
        presets.showPresetBrowser (true);
        auto& container = presets.getPresetBrowser()->getContainer();

        for (auto _ : state)
            container.rebuildElements();

        state.SetLabel (std::to_string (container.getNumChildComponents()) + " rows");
    }

    folder.deleteRecursively();
}
} // namespace

BENCHMARK (browserRebuildOver5000Presets)->Unit (benchmark::kMillisecond);
