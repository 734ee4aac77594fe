#include "common/SilentProcessor.h"
#include "presets/Presets.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"

#include <benchmark/benchmark.h>

namespace PresetBrowserBench
{
// The preset browser over large preset folders: rebuilding its rows, and opening it, which reads
// the folder and makes the rows.

namespace
{
using NoState = Tessavon::SilentProcessor;

/** A preset folder of `folders` folders of `perFolder` presets each (0 folders: all at its top),
    removed at the end. */
struct LargePresetFolder
{
    LargePresetFolder (int folders, int perFolder)
    {
        for (int f = 0; f < juce::jmax (1, folders); ++f)
            for (int p = 0; p < perFolder; ++p)
                (folders == 0 ? folder : folder.getChildFile ("Folder " + juce::String (f)))
                    .getChildFile ("Preset " + juce::String (p) + ".quenbrypreset")
                    .create();
    }

    ~LargePresetFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestra-bench-presets", "", false);
};

/** A preset manager over the folder with its bar at the top of a host. */
struct BrowserScene
{
    explicit BrowserScene (const juce::File& folder)
        : config (configFor (folder))
    {
        host.setSize (400, 600);
        host.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 400, 40);
    }

    static ZibPresetMenu::Config configFor (const juce::File& folder)
    {
        ZibPresetMenu::Config config;
        config.presetsFolder = folder.getFullPathName();
        return config;
    }

    NoState processor;
    const ZibPresetMenu::Config config;
    ZibPresetMenu::Presets presets{processor, "Tessavon", "Quenbry", config, ""};
    ZibPresetMenu::PresetsBar bar{presets};
    juce::Component host;
};

void browserRebuildOver5000Presets (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const LargePresetFolder presets (50, 100);

    {
        BrowserScene scene (presets.folder);
        scene.bar.showPresetBrowser (true);
        auto& container = scene.bar.getPresetBrowser()->getContainer();

        for (auto _ : state)
            container.rebuildElements();

        state.SetLabel (std::to_string (container.getNumChildComponents()) + " rows");
    }
}

/** Times the opening of the browser over the folder; closing it is not timed. */
void timeBrowserOpens (benchmark::State& state, const juce::File& folder)
{
    BrowserScene scene (folder);

    for (auto _ : state)
    {
        scene.bar.showPresetBrowser (true);
        state.PauseTiming();
        scene.bar.showPresetBrowser (false);
        state.ResumeTiming();
    }
}

/** Opens the browser over a folder of range(0) folders of range(1) presets each. */
void browserOpen (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const LargePresetFolder presets ((int) state.range (0), (int) state.range (1));

    timeBrowserOpens (state, presets.folder);
}

/** Opens the browser over a chain of range(0) folders, each inside the one before, with a preset
    in each. */
void browserOpenDeep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const LargePresetFolder presets (0, 0);
    auto folder = presets.folder;

    for (int depth = 0; depth < (int) state.range (0); ++depth)
    {
        folder = folder.getChildFile ("f" + juce::String (depth));
        folder.getChildFile ("Preset.quenbrypreset").create();
    }

    timeBrowserOpens (state, presets.folder);
}
} // namespace

BENCHMARK (browserRebuildOver5000Presets)->Unit (benchmark::kMillisecond);
BENCHMARK (browserOpen)->Unit (benchmark::kMillisecond)->Args ({0, 10000})->Args ({100, 100})->Args ({1000, 1});
BENCHMARK (browserOpenDeep)->Unit (benchmark::kMillisecond)->Arg (200)->Arg (800);
} // namespace PresetBrowserBench
