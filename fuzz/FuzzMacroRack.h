#pragma once

#include "common/SilentProcessor.h"
#include "parameters/MacroParameter.h"
#include "parameters/MacroRackContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::Fuzz
{
/** A processor that does nothing: the front and the rack processor of the macro target. */
using Tessavon::SilentProcessor;

/** A rack with no design, no preset manager and nothing loading, holding the macros it is given. */
class FuzzMacroRack : public MacroRackContext
{
public:
    juce::ValueTree findNodeWithProperty (const juce::Identifier&, const juce::var&) const override { return {}; }
    juce::Value getDesignPropertyAsValue (const juce::String&) override { return {}; }
    void refreshDesignParameterList() override {}
    const juce::Array<MacroParameter*>& getMacros() const override { return macros; }
    ZibPresetMenu::Presets* getRackPresets() const override { return nullptr; }
    juce::AudioProcessor& getRackProcessor() override { return rackProcessor; }
    bool isLoadingState() const override { return false; }
    bool isFrontRestoringState() const override { return false; }
    bool isFrontPreparing() const override { return false; }
    bool isMonoInAndOut() const override { return false; }
    bool isMonoInStereoOut() const override { return false; }
    juce::uint64 getProcessedBlockCount() const override { return 0; }

    juce::Array<MacroParameter*> macros;
    SilentProcessor rackProcessor;
};
} // namespace Tessavon::Fuzz
