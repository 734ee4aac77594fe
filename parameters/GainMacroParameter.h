#pragma once

#include "parameters/MacroParameter.h"
#include "parameters/RealtimeReadGate.h"

#include <atomic>

namespace Tessavon::FxRack
{
/** A macro that drives one of the rack's two gain stages in decibels (-64 to 12 dB).

    It is exposed to the host when its "AddedToPlugin" flag says so, or, while that flag is unset,
    when the design binds a control to it. Its link value is shared with the other gain macro
    through the input/output gain manager. Values, settings and listeners change on the message
    thread; the gain conversions and the link flag are safe to read on any thread. */
class GainMacroParameter : public MacroParameter, public juce::Value::Listener
{
public:
    enum Kind
    {
        input = 0,
        output = 1
    };

    /** Told whenever a gain macro's value is set, on the thread that set it, before the macro's
        listeners and outside their lock: moving the partner from inside that lock would take
        the two macros' listener locks in either order. */
    class LinkListener
    {
    public:
        virtual ~LinkListener() = default;
        virtual void gainMoved (GainMacroParameter& macro, float normalisedValue) = 0;
    };

    /** Resets the range, then shares the given link value. */
    GainMacroParameter (juce::AudioProcessor& processorFront, MacroRackContext& rack, int gainKind,
                        const juce::ParameterID& parameterId, const juce::String& name, const juce::Value& linked);
    ~GainMacroParameter() override;

    /** The stored "AddedToPlugin" flag, or while it is unset, whether the design uses the macro. */
    bool isAddedToPlugin() const override;

    void restoreFromTree (const juce::ValueTree& node) override;
    void writeToTree (juce::ValueTree& node) const override;

    std::unique_ptr<MacroAssignableParameter> createAssignableParameter (juce::RangedAudioParameter* target,
                                                                         juce::AudioProcessor* targetProcessor,
                                                                         bool startAtCurrentValue) override;

    /** Assigns the macro to a gain stage's gain, which copies the macro's decibels from the
        assignment's first push on: a stage that is playing never hears the mapped value. Null
        when the macro refuses the target (message thread). */
    MacroAssignableParameter* assignToGainStage (juce::RangedAudioParameter& stageGain, juce::AudioProcessor& stage);

    void valueChanged (juce::Value& value) override;

    /** Stores the value, then tells the link listener. */
    void setValue (float newValue) override;

    /** Sets or clears the link listener (message thread); returns once no call to the previous
        one is running. */
    void setLinkListener (LinkListener* listener);

    /** Back to -64 ... 12 dB, skewed to put about -16.12 dB at the centre, at 0 dB, unlinked, with
        the "AddedToPlugin" flag unset (message thread). */
    void resetRange();

    int getGainKind() const noexcept { return gainKind; }

    /** The gain in decibels for a normalised value; any thread. */
    float getGainDecibels (float normalisedValue) const noexcept { return toRealValue (normalisedValue); }
    float getGainDecibels() const noexcept { return getGainDecibels (getValue()); }

    juce::Value& getAddedToPluginValue() noexcept { return addedToPluginValue; }

    /** The link value as last announced; any thread. */
    bool isLinked() const noexcept { return linkedFlag.load(); }

    static constexpr double minimumDecibels = -64.0, maximumDecibels = 12.0, stepDecibels = 0.01, skew = 1.5;

protected:
    juce::Value linkedValue, addedToPluginValue;

private:
    const int gainKind;
    juce::RangedAudioParameter* gainStageBeingAssigned = nullptr;
    std::atomic<bool> linkedFlag{false};
    std::atomic<LinkListener*> linkListener{nullptr};
    RealtimeReadGate linkGate;

    JUCE_DECLARE_NON_COPYABLE (GainMacroParameter)
};
} // namespace Tessavon::FxRack
