#include "canvas/items/ButtonListAttachment.h"

#include "canvas/items/ListButtonComponentBase.h"
#include "canvas/items/ListEntries.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
constexpr int maximumCaptionLength = 128;
} // namespace

ButtonListAttachment::ButtonListAttachment (ListButtonComponentBase& ownerToUse,
                                            juce::RangedAudioParameter& parameterToUse, juce::Button& buttonToUse,
                                            int entryIndex)
    : owner (ownerToUse)
    , parameter (parameterToUse)
    , button (buttonToUse)
    , index (entryIndex)
{
    parameter.addListener (this);
    button.addListener (this);
}

ButtonListAttachment::~ButtonListAttachment()
{
    parameter.removeListener (this);
    button.removeListener (this);
    cancelPendingUpdate();
}

juce::String ButtonListAttachment::getCaption() const
{
    const auto value = index < 0 ? parameter.getValue() : ListEntries::getEntryValue (index, parameter.getNumSteps());
    return parameter.getText (value, maximumCaptionLength);
}

//==============================================================================
void ButtonListAttachment::parameterValueChanged (int, float newValue)
{
    lastValue.store (newValue);
    triggerAsyncUpdate();
}

void ButtonListAttachment::handleAsyncUpdate()
{
    if (button.getClickingTogglesState())
        button.setToggleState (index >= 0 && index == ListEntries::getSelectedEntry (parameter, lastValue.load()),
                               juce::dontSendNotification);

    // A button without an entry captions the current value.
    if (index < 0)
        owner.updateText();
}

void ButtonListAttachment::buttonClicked (juce::Button*)
{
    if (!button.getClickingTogglesState())
    {
        stepToNextValue();
        return;
    }

    // Clicking the selected entry does not deselect it; a button without an entry never writes.
    if (!button.getToggleState() || index < 0)
    {
        parameterValueChanged (0, parameter.getValue());
        return;
    }

    setAsGesture (ListEntries::getEntryValue (index, parameter.getNumSteps()));
}

void ButtonListAttachment::stepToNextValue()
{
    const auto range = parameter.getNormalisableRange();
    const auto span = range.end - range.start + range.interval;

    if (!(span > 0.0f))
        return;

    const auto current = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
    const auto next = range.start + std::fmod (current - range.start + range.interval, span);

    setAsGesture (juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (next))));
}

void ButtonListAttachment::setAsGesture (float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace Tessavon::Pellomir
