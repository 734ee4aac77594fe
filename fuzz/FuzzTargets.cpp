/*
 * Keeps the table that maps each target name to its function, finds a target by name, and holds
 * the checks the targets share. A target states each promise through require, which prints the
 * promise to standard error and aborts, so the fuzzer and a replay both see it as a crash. isUnit
 * and allParametersInRange are the range checks used with it.
 */
#include "fuzz/FuzzTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tessavon::Fuzz
{
const std::vector<Target>& getTargets()
{
    // Built once, on the first call. Two names share decodeDesignAsset, so different names can run
    // the same function.
    static const std::vector<Target> targets{
        {"presetFile", readPresetFile},
        {"xmlPreset", readXmlPreset},
        {"hostState", readHostState},
        {"moduleNodeState", restoreModuleNode},
        {"macroAssignmentState", restoreMacroAssignment},
        {"catalogueRecord", readCatalogueRecord},
        {"manifestText", readManifestText},
        {"pluginState", restorePluginState},
        {"rackState", restoreRackState},
        {"folderEntryName", listFolderEntryName},
        {"designPicture", decodeDesignAsset},
        {"designDrawing", decodeDesignAsset},
        {"designState", restoreDesignState},
        {"editorFaceSource", buildEditorFace},
        {"manifestSource", checkManifestSource},
    };

    return targets;
}

const Target* findTarget (std::string_view name)
{
    for (const auto& target : getTargets())
        if (name == target.name)
            return &target;

    return nullptr;
}

void require (bool condition, const char* promise)
{
    if (condition)
        return;

    std::fprintf (stderr, "broken promise: %s\n", promise);
    // Aborts rather than throwing, so no caller's catch can swallow a broken promise.
    std::abort();
}

bool isUnit (float value)
{
    // A NaN fails isfinite before it reaches the comparisons, so NaN and the infinities both give
    // false.
    return std::isfinite (value) && value >= 0.0f && value <= 1.0f;
}

bool allParametersInRange (const juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    return std::all_of (parameters.begin(), parameters.end(),
                        [] (const auto* parameter) { return isUnit (parameter->getValue()); });
}
} // namespace Tessavon::Fuzz
