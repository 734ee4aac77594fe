/*
 * Keeps a combo box and a discrete parameter in step in both directions. The box is filled with
 * one entry per step, the ParameterAttachment's callback selects the entry nearest the parameter's
 * normalised value, and a user's choice is written back as a complete gesture. The ignoreCallbacks
 * flag stops the box's own notifications, during filling and programmatic selection, from echoing
 * back into the parameter.
 */
#include "canvas/items/ListAttachment.h"

#include "canvas/items/ListEntries.h"
#include "compat/ApproximatelyEqual.h"

namespace Tessavon::Pellomir
{
namespace
{
// Longest text asked of the parameter for one entry.
constexpr int maximumEntryLength = 128;
} // namespace

ListComponent::ListAttachment::ListAttachment (juce::RangedAudioParameter& parameterToUse, juce::ComboBox& box)
    : parameter (parameterToUse)
    , comboBox (box)
    , attachment (
          parameterToUse, [this] (float value) { showValue (value); }, nullptr)
{
    fillComboBox();
    comboBox.addListener (this);
}

ListComponent::ListAttachment::~ListAttachment()
{
    comboBox.removeListener (this);
}

void ListComponent::ListAttachment::fillComboBox()
{
    // Clearing and refilling the box must not write to the parameter.
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    comboBox.clear (juce::dontSendNotification);

    const auto steps = parameter.getNumSteps();

    if (parameter.isDiscrete() && steps >= 2)
    {
        const auto unit = parameter.getLabel();

        for (int i = 0; i < steps; ++i)
        {
            // The text of step i comes from that step's normalised value.
            auto text = parameter.getText (ListEntries::getEntryValue (i, steps), maximumEntryLength);

            // The box refuses an empty entry, which would shift every later one off its step.
            if (text.isEmpty())
                text = juce::String (i + 1);

            if (unit.isNotEmpty())
                text << " " << unit;

            // Ids start at 1 because a ComboBox does not accept item id 0.
            comboBox.addItem (text, i + 1);
        }
    }

    // Selects the entry for the current value as soon as the box is filled.
    attachment.sendInitialUpdate();
}

void ListComponent::ListAttachment::showValue (float denormalisedValue)
{
    const auto entries = comboBox.getNumItems();

    // Nothing can be selected in an empty box, for example for a parameter that is not discrete.
    if (entries == 0)
        return;

    // By its place in the range, so a range that does not start at 0 selects its own entries.
    const auto index = ListEntries::getNearestEntry (parameter.convertTo0to1 (denormalisedValue), entries);

    if (index != comboBox.getSelectedItemIndex())
    {
        const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
        // The flag stays set during this synchronous notification, so the selection is not written
        // back to the parameter.
        comboBox.setSelectedId (comboBox.getItemId (index), juce::sendNotificationSync);
    }
}

void ListComponent::ListAttachment::comboBoxChanged (juce::ComboBox*)
{
    const auto entries = comboBox.getNumItems();
    const auto index = comboBox.getSelectedItemIndex();

    // Skips our own changes, an empty box and a cleared selection.
    if (ignoreCallbacks || entries == 0 || index < 0)
        return;

    const auto value = parameter.convertFrom0to1 (ListEntries::getEntryValue (index, entries));

    // A choice that matches the current value already starts no gesture, so reselecting an entry
    // leaves the host's undo history alone.
    if (!compat::approximatelyEqual (parameter.convertTo0to1 (value), parameter.getValue()))
        attachment.setValueAsCompleteGesture (value);
}
} // namespace Tessavon::Pellomir
