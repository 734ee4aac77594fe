#pragma once

#include "canvas/items/ListComponent.h"

namespace Tessavon::Pellomir
{
/** Binds a list's combo box to a discrete parameter: one entry per step (its text and unit), the
    entry nearest to the parameter's value selected, and a choice set on the parameter in one
    gesture. A parameter change on the message thread shows at once; from another thread it shows
    once the message loop runs. Made and destroyed on the message thread; the item destroys it
    before the combo box. */
class ListComponent::ListAttachment : private juce::ComboBox::Listener
{
public:
    /** Fills the box, then listens to the parameter and the box. */
    ListAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox);

    /** Stops listening to both. */
    ~ListAttachment() override;

    /** One entry per step of a discrete parameter of at least 2 steps, ids from 1; none else.
        A step without text shows its number from 1. */
    void fillComboBox();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void showValue (float denormalisedValue);

    juce::RangedAudioParameter& parameter;
    juce::ComboBox& comboBox;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ListAttachment)
};
} // namespace Tessavon::Pellomir
