#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/CppFxModuleEditor.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"

#include <benchmark/benchmark.h>

// The module editor: opening and closing the editor of the first node of each module type in the
// creator rack (prepared at 48 kHz, 512-sample blocks), and one asynchronous update that shows a
// new value in every widget of the editor with the most parameters, and one layout pass of that
// editor at 640 x 240.

namespace ModuleEditorBench
{
namespace
{
using Tessavon::FxRack::CppFxModuleEditor;
using Tessavon::FxRack::FxModuleProcessor;

/** A prepared plug-in whose module nodes make module editors. */
struct PreparedPlugin
{
    PreparedPlugin()
    {
        CppFxModuleEditor::installAsModuleEditor();
        plugin.prepareToPlay (48000.0, 512);
    }

    FxModuleProcessor* findNode (const juce::String& typeId) const
    {
        for (auto* row : plugin.getFxRack()->getRackRows())
            for (auto* node : row->getModuleNodes())
                if (node->getTypeId() == typeId)
                    return node;

        return nullptr;
    }

    FxModuleProcessor* findNodeWithMostParameters() const
    {
        FxModuleProcessor* most = nullptr;

        for (auto* row : plugin.getFxRack()->getRackRows())
            for (auto* node : row->getModuleNodes())
                if (most == nullptr
                    || node->getAudioProcessor().getParameters().size()
                           > most->getAudioProcessor().getParameters().size())
                    most = node;

        return most;
    }

    Tessavon::HaldrinProcessor plugin;
};

void OpenModuleEditor (benchmark::State& state, const char* typeId)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PreparedPlugin prepared;
    auto* node = prepared.findNode (typeId);

    if (node == nullptr)
    {
        state.SkipWithError ("no node of this type in the creator rack");
        return;
    }

    for (auto _ : state)
    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (node->getAudioProcessor().createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}

const bool openBenchmarksRegistered = []
{
    for (const auto& typeId : Tessavon::ModuleTypes::moduleTypeIds())
        benchmark::RegisterBenchmark (("OpenModuleEditor/" + typeId).toRawUTF8(), OpenModuleEditor, typeId.toRawUTF8())
            ->Unit (benchmark::kMicrosecond);

    return true;
}();

void ApplyEveryPendingValue (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PreparedPlugin prepared;
    auto* node = prepared.findNodeWithMostParameters();
    const std::unique_ptr<juce::AudioProcessorEditor> opened (node->getAudioProcessor().createEditor());
    auto& editor = dynamic_cast<CppFxModuleEditor&> (*opened);
    const auto count = editor.pendingValueFlags.size();
    float value = 0.25f;

    for (auto _ : state)
    {
        // Every widget gets a new value each time, so that each one really moves.
        value = value == 0.25f ? 0.75f : 0.25f;

        for (size_t i = 0; i < count; ++i)
        {
            editor.pendingValues[i].store (value);
            editor.pendingValueFlags[i].store (true);
        }

        editor.backend->applyPendingParameterValues();
    }

    state.counters["parameters"] = (double) count;
    state.SetLabel (node->getTypeId().toStdString());
}
BENCHMARK (ApplyEveryPendingValue)->Unit (benchmark::kMicrosecond);

void LayOutLargestEditor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PreparedPlugin prepared;
    auto* node = prepared.findNodeWithMostParameters();
    const std::unique_ptr<juce::AudioProcessorEditor> opened (node->getAudioProcessor().createEditor());
    auto& editor = dynamic_cast<CppFxModuleEditor&> (*opened);
    editor.setSize (640, 240);

    for (auto _ : state)
        editor.resized();

    state.counters["widgets"] = (double) editor.backend->getUiElements().size();
    state.SetLabel (node->getTypeId().toStdString());
}
BENCHMARK (LayOutLargestEditor)->Unit (benchmark::kMicrosecond);
} // namespace
} // namespace ModuleEditorBench
