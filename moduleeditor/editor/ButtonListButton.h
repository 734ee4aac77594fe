#pragma once

#include "widgets/ThreadSafeButton.h"

namespace Tessavon::FxRack
{
/** One item of a button list, named and labelled with the item's text; it knows the list box of
    its button list, through which the editor finds the parameter behind it. The list listens to
    its clicks. Message thread only. */
class ButtonListButton : public QZ::ThreadSafeButton
{
public:
    ButtonListButton (const juce::String& text, juce::ComboBox& comboBox);
    ~ButtonListButton() override;

    /** The list box of the button list; null once it is gone. */
    juce::ComboBox* getComboBox() const noexcept { return comboBox.getComponent(); }

private:
    juce::Component::SafePointer<juce::ComboBox> comboBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListButton)
};
} // namespace Tessavon::FxRack
