#pragma once

#include "parameters/MacroRackContext.h"

namespace Tessavon
{
/** The rack as macros see it where there is no rack (tools, benchmarks, fuzz targets): no design,
    no preset manager, nothing loading or preparing; it holds the macros it is given. */
class DetachedMacroRack : public MacroRackContext
{
public:
    explicit DetachedMacroRack (juce::AudioProcessor& rackProcessor);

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

private:
    juce::AudioProcessor& rackProcessor;
};
} // namespace Tessavon
