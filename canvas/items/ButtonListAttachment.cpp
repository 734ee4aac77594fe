/*
 * Links one list button to one entry of a list parameter, or with index -1 to its current value.
 * Parameter changes arrive through a ParameterAttachment whose callback only triggers an
 * asynchronous update, so handleAsyncUpdate sets the toggle state and caption on the message loop.
 * Clicks write back through the same attachment as single gestures, either selecting the entry or
 * stepping a non-toggling button to the next value.
 */
#include "canvas/items/ButtonListAttachment.h"

#include "canvas/items/ListButtonComponentBase.h"
#include "canvas/items/ListEntries.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
// The maximum length passed to getText for a caption.
constexpr int maximumCaptionLength = 128;
} // namespace

ButtonListAttachment::ButtonListAttachment (ListButtonComponentBase& ownerToUse,
                                            juce::RangedAudioParameter& parameterToUse, juce::Button& buttonToUse,
                                            int entryIndex)
    : owner (ownerToUse)
    , parameter (parameterToUse)
    , button (buttonToUse)
    , index (entryIndex)
    , attachment (
          parameterToUse, [this] (float) { triggerAsyncUpdate(); }, nullptr)
{
    button.addListener (this);
    attachment.sendInitialUpdate();
}

ButtonListAttachment::~ButtonListAttachment()
{
    button.removeListener (this);
    cancelPendingUpdate();
}

juce::String ButtonListAttachment::getCaption() const
{
    // Without an entry, the caption is the parameter's current normalised value.
    const auto value = index < 0 ? parameter.getValue() : ListEntries::getEntryValue (index, parameter.getNumSteps());
    return parameter.getText (value, maximumCaptionLength);
}

//==============================================================================
void ButtonListAttachment::handleAsyncUpdate()
{
    if (button.getClickingTogglesState())
        button.setToggleState (index >= 0 && index == ListEntries::getSelectedEntry (parameter, parameter.getValue()),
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
        // Re-sending the value schedules an update that restores the toggle state, so a click that
        // turned the selected entry off turns it back on.
        attachment.sendInitialUpdate();
        return;
    }

    attachment.setValueAsCompleteGesture (
        parameter.convertFrom0to1 (ListEntries::getEntryValue (index, parameter.getNumSteps())));
}

void ButtonListAttachment::stepToNextValue()
{
    const auto range = parameter.getNormalisableRange();
    // The span includes one extra interval, so the value wraps after the last step. Example: range
    // 0 to 3 with interval 1 gives span 4; from 3, fmod(4, 4) gives 0, and from 1 it gives 2.
    const auto span = range.end - range.start + range.interval;

    // A zero, negative or NaN span steps nowhere.
    if (!(span > 0.0f))
        return;

    const auto current = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
    const auto next = range.start + std::fmod (current - range.start + range.interval, span);

    // The attachment snaps the value to the range and clamps it to 0 ... 1.
    attachment.setValueAsCompleteGesture (next);
}
} // namespace Tessavon::Pellomir
