#include "canvas/state/CanvasState.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The plug-in's editor over the embedded design: opening and closing the first editor of the
// process (parsing the design and unpacking its fonts) and a second one while the first stays
// open (a copy of the kept parse without assets).

namespace EditorBench
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinEditorState;
using Tessavon::HaldrinProcessor;

/** The window settings go to a temporary folder, not the user's own. */
struct TemporaryConfigFolder
{
    TemporaryConfigFolder()
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryConfigFolder() { folder.deleteRecursively(); }

    const juce::File folder{juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("kestra-bench-config", "", false)};
};

Tessavon::Pellomir::CanvasState& canvasOf (HaldrinProcessor& processor)
{
    return processor.getFxRack()->getParameterManager().getCanvasState();
}

void editorOpenFirst (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryConfigFolder config;
    HaldrinProcessor processor;

    for (auto _ : bench)
    {
        // A state of its own each time, so that every editor parses as the first of a process.
        HaldrinEditorState shared (Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize);
        const HaldrinEditor editor (processor, canvasOf (processor), shared);
        benchmark::DoNotOptimize (editor.getWidth());
    }
}
BENCHMARK (editorOpenFirst)->Unit (benchmark::kMillisecond);

void editorOpenSecond (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryConfigFolder config;
    HaldrinProcessor first, second;
    HaldrinEditorState shared (Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize);
    const HaldrinEditor open (first, canvasOf (first), shared);

    for (auto _ : bench)
    {
        const HaldrinEditor editor (second, canvasOf (second), shared);
        benchmark::DoNotOptimize (editor.getWidth());
    }
}
BENCHMARK (editorOpenSecond)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace EditorBench
