/*
 * Implements the two gain macros. The constructor and resetRange put the knob on the -64..12 dB
 * scale, and two juce::Value objects carry the shared link state and the "AddedToPlugin" flag.
 * Their listener keeps the atomic link flag and the design parameter list current. setValue
 * forwards each new value to an optional link listener behind a read gate, and assignToGainStage
 * marks the one target that copies decibels.
 */
#include "parameters/GainMacroParameter.h"

#include "parameters/GainMacroAssignableParameter.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
const juce::Identifier& addedToPluginProperty()
{
    static const juce::Identifier id{"AddedToPlugin"};
    return id;
}

double midPointDecibels()
{
    using G = GainMacroParameter;
    // This is the value at normalised 0.5 under the skew: 2^(-1/1.5) is about 0.63, so -64 + 76 *
    // 0.63 gives about -16.12 dB.
    return G::minimumDecibels + (G::maximumDecibels - G::minimumDecibels) * std::pow (2.0, -1.0 / G::skew);
}
} // namespace

GainMacroParameter::GainMacroParameter (juce::AudioProcessor& front, MacroRackContext& owningRack, int kind,
                                        const juce::ParameterID& parameterId, const juce::String& name,
                                        const juce::Value& linked)
    : MacroParameter (front, owningRack, -1, parameterId)
    , gainKind (kind)
{
    // A stored node that lacks a knob setting falls back to the gain scale, not to a percentage.
    defaultName = name;
    defaultRange = juce::NormalisableRange<float> ((float) minimumDecibels, (float) maximumDecibels,
                                                   (float) stepDecibels, (float) skew);
    defaultInitialKnobValue = 0.0;
    defaultValueAtMidPoint = midPointDecibels();
    defaultUnit = "dB";
    setName (juce::StringArray (name));

    resetRange();
    linkedValue.referTo (linked);
    // Cached in an atomic so that isLinked can be read off the message thread.
    linkedFlag = (bool) linkedValue.getValue();
    linkedValue.addListener (this);
    addedToPluginValue.addListener (this);
}

GainMacroParameter::~GainMacroParameter()
{
    // Clearing first waits out any gainMoved call in progress before the members it uses go away.
    setLinkListener (nullptr);
    linkedValue.removeListener (this);
    addedToPluginValue.removeListener (this);
}

bool GainMacroParameter::isAddedToPlugin() const
{
    const auto stored = addedToPluginValue.getValue();
    return stored.isVoid() ? isUsedInFinalProduct() : (bool) stored;
}

void GainMacroParameter::restoreFromTree (const juce::ValueTree& node)
{
    MacroParameter::restoreFromTree (node);

    const auto* stored = node.getPropertyPointer (addedToPluginProperty());
    // A node without the property gets the design's current use stored as an explicit flag,
    // instead of leaving the flag unset.
    addedToPluginValue = stored != nullptr ? *stored : juce::var (isUsedInFinalProduct());
}

void GainMacroParameter::writeToTree (juce::ValueTree& node) const
{
    MacroParameter::writeToTree (node);

    if (node.isValid())
        node.setProperty (addedToPluginProperty(), addedToPluginValue.getValue(), nullptr);
}

std::unique_ptr<MacroAssignableParameter>
GainMacroParameter::createAssignableParameter (juce::RangedAudioParameter* target,
                                               juce::AudioProcessor* targetProcessor, bool startAtCurrentValue)
{
    auto assignment =
        std::make_unique<GainMacroAssignableParameter> (this, target, targetProcessor, startAtCurrentValue);

    // Only the stage named by assignToGainStage gets copy mode; any other target maps normally.
    if (target != nullptr && target == gainStageBeingAssigned)
        assignment->setGainMappingMode (GainMacroAssignableParameter::copyDecibels);

    return assignment;
}

MacroAssignableParameter* GainMacroParameter::assignToGainStage (juce::RangedAudioParameter& stageGain,
                                                                 juce::AudioProcessor& stage)
{
    // The assignment pushes the macro's value as it is made, before the caller could switch it.
    const juce::ScopedValueSetter<juce::RangedAudioParameter*> copying (gainStageBeingAssigned, &stageGain);
    return addAssignedParameter (&stageGain, &stage);
}

void GainMacroParameter::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (linkedValue))
        linkedFlag = (bool) linkedValue.getValue();

    if (value.refersToSameSourceAs (addedToPluginValue))
        getRack().refreshDesignParameterList();
}

void GainMacroParameter::setValue (float newValue)
{
    MacroParameter::setValue (newValue);

    // Held while the listener pointer is loaded and called, so that setLinkListener can wait for
    // this call to end.
    const RealtimeReadGate::ReadScope scope (linkGate);

    if (auto* listener = linkListener.load())
        listener->gainMoved (*this, newValue);
}

void GainMacroParameter::setLinkListener (LinkListener* listener)
{
    linkListener = listener;
    // Store, then wait: a setValue that loaded the old pointer finishes before this returns, so
    // the old listener may then be destroyed.
    linkGate.waitForReaders();
}

void GainMacroParameter::resetRange()
{
    setKnobRange (minimumDecibels, maximumDecibels, stepDecibels, skew);
    setKnobValueAtMidPoint (midPointDecibels());
    setInitialKnobValue (0.0);
    setUnit ("dB");

    linkedValue = false;
    addedToPluginValue = juce::var();
    // Runs last, after the range, initial value and flags are reset.
    setValueNotifyingHost (getDefaultValue());
}
} // namespace Tessavon::FxRack
