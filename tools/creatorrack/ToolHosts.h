#pragma once

#include "common/SilentProcessor.h"
#include "modules/host/RackContext.h"
#include "parameters/MacroRackContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::CreatorRack
{
/** The processor that owns what the generator builds outside the module nodes (macros, row
    parameters): it never processes audio. */
using ToolProcessor = Tessavon::SilentProcessor;

/** The rack as the generator's macros see it: no design, no preset manager, nothing restoring. */
class ToolMacroRack : public MacroRackContext
{
public:
    explicit ToolMacroRack (juce::AudioProcessor& processor)
        : processor (processor)
    {
    }

    juce::ValueTree findNodeWithProperty (const juce::Identifier&, const juce::var&) const override { return {}; }
    juce::Value getDesignPropertyAsValue (const juce::String&) override { return {}; }
    void refreshDesignParameterList() override {}
    const juce::Array<MacroParameter*>& getMacros() const override { return macros; }
    ZibPresetMenu::Presets* getRackPresets() const override { return nullptr; }
    juce::AudioProcessor& getRackProcessor() override { return processor; }
    bool isLoadingState() const override { return false; }
    bool isFrontRestoringState() const override { return false; }
    bool isFrontPreparing() const override { return false; }
    bool isMonoInAndOut() const override { return false; }
    bool isMonoInStereoOut() const override { return false; }
    juce::uint64 getProcessedBlockCount() const override { return 0; }

    juce::Array<MacroParameter*> macros;

private:
    juce::AudioProcessor& processor;
};

/** The rack as the rack-wide oversampling parameter sees it: no rows, never prepared. */
class ToolRack : public FxRack::RackContext
{
public:
    juce::Array<FxRack::RackRowContext*> getRows() const override { return {}; }
    void addListener (Listener*) override {}
    void removeListener (Listener*) override {}
    bool isRestoringState() const override { return false; }
    bool isPrepared() const override { return false; }
    void markCurrentPresetModified() override {}
};
} // namespace Tessavon::CreatorRack
