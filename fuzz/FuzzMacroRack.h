#pragma once

#include "parameters/MacroParameter.h"
#include "parameters/MacroRackContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::Fuzz
{
/** A processor that does nothing: the front and the rack processor of the macro target. */
class SilentProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "silent"; }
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
