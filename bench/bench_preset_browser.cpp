#include "common/SilentProcessor.h"
#include "presets/Presets.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"

#include <benchmark/benchmark.h>

namespace PresetBrowserBench
{
// Rebuilding the preset browser's rows over 5,000 preset files in 50 folders.

namespace
{
using NoState = Tessavon::SilentProcessor;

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
        ZibPresetMenu::PresetsBar bar (presets);
        juce::Component host;
        host.setSize (400, 600);
        host.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 400, 40);
        bar.showPresetBrowser (true);
        auto& container = bar.getPresetBrowser()->getContainer();

        for (auto _ : state)
            container.rebuildElements();

        state.SetLabel (std::to_string (container.getNumChildComponents()) + " rows");
    }

    folder.deleteRecursively();
}
} // namespace

BENCHMARK (browserRebuildOver5000Presets)->Unit (benchmark::kMillisecond);
} // namespace PresetBrowserBench
