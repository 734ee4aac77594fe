#pragma once

#include "parameters/MacroParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>

namespace Tessavon
{
class MacroAssignableParameter;

namespace FxRack
{
/** A macro's choice of names: its value picks the name the macro shows. Never registered with
    a processor; another macro sets its value through an assignment, from any thread, and the
    change is announced once on the message thread. */
class NameParameter : public juce::RangedAudioParameter,
                      private juce::AsyncUpdater,
                      private MacroParameter::TypeListener
{
public:
    NameParameter (MacroParameter& owningMacro, const juce::ParameterID& parameterId,
                   const juce::String& parameterName);
    ~NameParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** Replaces the names (message thread). */
    void setNames (const juce::StringArray& newNames);
    const juce::StringArray& getNames() const noexcept { return names; }

    /** Links the controlling macro's assignment, or unlinks it (null), keeping the shown name. */
    void setMacroAssignment (MacroAssignableParameter* assignment);

    MacroAssignableParameter* getMacroAssignment() const;
    bool isMappedToMacro() const noexcept { return isMapped; }

    /** The name last announced. */
    const juce::String& getDisplayedName() const noexcept { return displayedName; }

private:
    void publishRange (float end);
    void handleAsyncUpdate() override;
    void callMacroTypeListeners (const std::function<void (MacroParameter::TypeListener&)>& callback);

    std::atomic<float> value{0.0f};
    bool isMapped = false;
    juce::WeakReference<MacroAssignableParameter> mappedAssignment;
    // A push of a controlling knob macro reads the range on its own thread, so a published range
    // is never changed or freed: there is one per distinct end, kept for the parameter's life.
    std::map<float, std::unique_ptr<const juce::NormalisableRange<float>>> rangesByEnd;
    std::atomic<const juce::NormalisableRange<float>*> range{nullptr};
    MacroParameter& macro;
    juce::StringArray names;
    juce::String displayedName;

    JUCE_DECLARE_NON_COPYABLE (NameParameter)
};
} // namespace FxRack
} // namespace Tessavon
