#pragma once

#include "compat/ListenerList.h"
#include "parameters/MacroAssignableParameterListener.h"
#include "parameters/MacroAssignment.h"
#include "parameters/MacroRackContext.h"
#include "parameters/MacroTypeSettings.h"
#include "parameters/RealtimeReadGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Tessavon
{
class MacroAssignableParameter;

namespace FxRack
{
class NameParameter;
}

/** A face control of the rack (knob, list or button) that drives any number of assigned
    parameters through their mappings.

    Value changes and gestures are pushed to the assignments synchronously on the thread that
    made them. Assignments, type settings, names and listener lists change on the message thread
    only; a push reads an immutable snapshot of the assignments, the type and the range, so a
    change never waits for, nor disturbs, a push in progress. Once an assignment has been removed
    no push reaches its target any more. */
class MacroParameter : public juce::RangedAudioParameter,
                       public juce::AudioProcessorParameter::Listener,
                       public MacroAssignment
{
public:
    enum Type
    {
        knob = 0,
        list = 1,
        button = 2
    };

    /** Follows a macro's type, settings, names and assignments; all callbacks come on the
        message thread. */
    class TypeListener
    {
    public:
        virtual ~TypeListener() = default;

        virtual void macroTypeChanged (MacroParameter*, int /*newType*/) {}
        virtual void macroSettingsChanged (MacroParameter*) {}
        virtual void macroAssignmentsChanged (MacroParameter*) {}
        virtual void macroNamesChanged (MacroParameter*) {}
        virtual void macroDisplayNameChanged (MacroParameter*) {}
        virtual void nameMappingChanged (bool /*isMapped*/) {}
        virtual void mappedNameParameterChanged (MacroParameter* /*nameParameterOwner*/) {}
        virtual void macroUsedInFinalProductChanged (MacroParameter*) {}

        /** The macro is being destroyed: the last moment to let go of what refers to it. */
        virtual void macroAboutToBeDeleted (MacroParameter*) {}
    };

    using AssignmentList = std::vector<MacroAssignableParameter*>;
    using AssignmentCallback = std::function<void (const AssignmentList&)>;

    MacroParameter (juce::AudioProcessor& processorFront, MacroRackContext& rack, int index,
                    const juce::ParameterID& parameterId);
    ~MacroParameter() override;

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** Removes the assignment of the target, if any; the target processor is not used. */
    virtual void removeAssignedParameter (juce::RangedAudioParameter* target, juce::AudioProcessor* targetProcessor,
                                          bool notify);
    virtual void removeAllAssignedParameters();

    /** True when the rack's design binds a control to this macro. */
    virtual bool isUsedInFinalProduct() const;

    /** True when the macro has at least one assignment. */
    virtual bool isAddedToPlugin() const;

    virtual bool usesMidPointSkew() const;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Makes a new assignment of this macro to the target; the caller owns it. */
    virtual std::unique_ptr<MacroAssignableParameter> createAssignableParameter (juce::RangedAudioParameter* target,
                                                                                 juce::AudioProcessor* targetProcessor,
                                                                                 bool startAtCurrentValue);

    /** Writes the macro's saved settings node (message thread). */
    virtual void writeToTree (juce::ValueTree& node) const;

    /** Applies a saved settings node; an invalid node applies every setting's fallback and
        leaves the name parameter's link alone (message thread). */
    virtual void restoreFromTree (const juce::ValueTree& node);

    //==============================================================================
    /** Gives the name parameter its names; off the message thread the call is posted there. */
    void setName (const juce::StringArray& names);

    /** The assignment for the target, made when there is none. Null for a null target, for the
        macro itself and for a macro that drives this one, directly or through others. */
    MacroAssignableParameter* addAssignedParameter (juce::RangedAudioParameter* target,
                                                    juce::AudioProcessor* targetProcessor);

    /** Rebuilds the host range from the type and tells the host. */
    void refreshHostRange();

    /** Resizes the list maps of the assignments to the number of list items or button states. */
    void syncListMaps();

    /** Pushes the value again and tells the listeners and the assignment callbacks. */
    void notifyAssignmentsChanged();

    void addTypeListener (TypeListener* listener);
    void removeTypeListener (TypeListener* listener);

    /** Calls the callback with each type listener, first added first. */
    void callTypeListeners (const std::function<void (TypeListener&)>& callback);

    void addAssignmentCallback (AssignmentCallback callback);

    /** The assignments in the order they were made. */
    AssignmentList getAssignments() const;
    MacroAssignableParameter* getAssignment (juce::RangedAudioParameter* target) const;

    /** True when an assignment of this macro targets the parameter: read from the snapshot that
        pushes read, so safe on any thread. */
    bool hasAssignmentOf (const juce::AudioProcessorParameter* target) const noexcept;

    /** True when this macro drives the other one, directly or through other macros. */
    bool drives (const MacroParameter& other) const;

    //==============================================================================
    int getIndex() const noexcept { return index; }
    const juce::String& getDefaultName() const noexcept { return defaultName; }
    FxRack::NameParameter* getNameParameter() const noexcept { return nameParameter.get(); }
    juce::AudioProcessor& getProcessorFront() const noexcept { return processorFront; }
    MacroRackContext& getRack() const noexcept { return rack; }

    const juce::Uuid& getUuid() const noexcept { return uuid; }
    void setUuid (const juce::Uuid& newUuid) { uuid = newUuid; }

    int getType() const noexcept { return type; }

    /** Changes the type: host range, type listeners, list maps. */
    void setType (int newType);

    const juce::NormalisableRange<double>& getKnobRange() const noexcept { return settings.getKnobRange(); }

    /** Sets the knob's range. A range that is not finite, not increasing or has no positive step
        gives the default range; a skew that is not finite and positive gives 1. */
    void setKnobRange (double start, double end, double interval, double skew);

    /** The skew that puts the midpoint, limited to start + interval ... end - interval, at the
        knob's centre; 1 when that gives no finite positive skew. */
    static double skewForMidPoint (double start, double end, double interval, double midPoint)
    {
        return MacroTypeSettings::skewForMidPoint (start, end, interval, midPoint);
    }

    bool isKnobLinear() const noexcept { return settings.isKnobLinear(); }

    /** Switches between a linear knob and one skewed about its midpoint. */
    void setKnobLinear (bool shouldBeLinear);

    double getKnobValueAtMidPoint() const noexcept { return settings.getKnobValueAtMidPoint(); }
    void setKnobValueAtMidPoint (double newMidPoint);

    const juce::String& getUnit() const noexcept { return settings.getUnit(); }
    void setUnit (const juce::String& newUnit);

    int getNumDecimals() const noexcept { return settings.getNumDecimals(); }

    /** At most 15 decimals: a double has no more digits to show. Below 1 gives integer texts. */
    void setNumDecimals (int newNumDecimals);
    static constexpr int maximumNumDecimals = MacroTypeSettings::maximumNumDecimals;

    double getInitialKnobValue() const noexcept { return settings.getInitialKnobValue(); }

    /** Limited to the knob's range. */
    void setInitialKnobValue (double newValue);

    const juce::StringArray& getListItems() const noexcept { return settings.getListItems(); }

    /** The entry that a normalised value picks among numChoices for a macro of the type: for a
        list the nearest, roundToInt (v × (n − 1)); for a button 1 from 0.5 on. The text, the
        driven parameters and the saved value all go through it. */
    static int choiceIndex (int macroType, float normalisedValue, int numChoices) noexcept;

    /** Fewer than two items are padded with empty ones. */
    void setListItems (const juce::StringArray& newItems);

    int getInitialListItemIndex() const noexcept { return settings.getInitialListItemIndex(); }
    void setInitialListItemIndex (int newIndex);

    const juce::String& getButtonOnText() const noexcept { return settings.getButtonOnText(); }
    const juce::String& getButtonOffText() const noexcept { return settings.getButtonOffText(); }
    void setButtonTexts (const juce::String& onText, const juce::String& offText);

    bool getInitialButtonValue() const noexcept { return settings.getInitialButtonValue(); }
    void setInitialButtonValue (bool shouldBeOn);

    bool isButtonHoldOnly() const noexcept { return settings.isButtonHoldOnly(); }
    void setButtonHoldOnly (bool shouldHoldOnly);

    /** The value in the macro's own units for a normalised value, through the range that pushes
        read; safe on any thread. */
    float toRealValue (float normalisedValue) const noexcept;

    /** The normalised value of a value in the macro's own units, snapped to a legal value of the
        range that pushes read; safe on any thread. */
    float toNormalisedValue (float realValue) const noexcept;

    /** Frees an object that a push may still read once no push can see it (message thread). */
    void retireAfterPushes (std::shared_ptr<const void> garbage);

protected:
    juce::String defaultName;
    juce::NormalisableRange<float> defaultRange;
    double defaultInitialKnobValue = 0.0, defaultValueAtMidPoint = 0.0;
    juce::String defaultUnit{"%"};
    int defaultInitialListItemIndex = 0;
    bool defaultInitialButtonValue = false, defaultButtonHoldOnly = false;

    void sendSettingsChanged();

    /** Refreshes the host range when asked, then tells the type listeners. */
    void applySettingsChange (bool changesHostRange);

private:
    friend class MacroSettingsState;

    /** What a push reads: replaced as a whole on the message thread, never changed. */
    struct PushState
    {
        int type = knob;
        juce::NormalisableRange<float> range;
        AssignmentList assignments;
    };

    void publishPushState();
    void pushValue (float normalisedValue);
    void releaseAssignment (MacroAssignableParameter& assignment);
    bool isListLike() const noexcept { return type == list || type == button; }
    int listMapSize() const noexcept;
    void updateHostDisplay();

    std::unique_ptr<FxRack::NameParameter> nameParameter;
    std::vector<AssignmentCallback> assignmentCallbacks;
    std::vector<std::unique_ptr<MacroAssignableParameter>> assignments;
    std::map<juce::RangedAudioParameter*, MacroAssignableParameter*> assignmentByTarget;
    MacroAssignableParameterListener assignmentListener;
    juce::AudioProcessor& processorFront;
    MacroRackContext& rack;
    const int index;
    juce::Uuid uuid;
    compat::ListenerList<TypeListener> typeListeners;

    std::atomic<float> value{0.0f};
    juce::NormalisableRange<float> hostRange;
    int type = knob;
    MacroTypeSettings settings;

    RealtimeReadGate pushGate;
    std::shared_ptr<const PushState> currentPushState;
    std::atomic<const PushState*> pushState{nullptr};

    JUCE_DECLARE_WEAK_REFERENCEABLE (MacroParameter)
    JUCE_DECLARE_NON_COPYABLE (MacroParameter)
};
} // namespace Tessavon
