#pragma once

#include "moduleeditor/editor/ButtonListButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
class ModuleComboBox;

/** A column or a row of buttons that stands in for the list of a module parameter: one button per
    item of the list it mirrors, the selected item's button on. A click selects that item in the
    list, which tells the list's listeners as a user's choice would; a change of the list's
    selection moves the buttons. The list stays the model and may go first: the buttons then do
    nothing.

    Message thread only. */
class ButtonListBase : public juce::Component, private juce::ComboBox::Listener
{
public:
    enum class Orientation
    {
        vertical,
        horizontal
    };

    ButtonListBase (ModuleComboBox& comboBox, Orientation orientation);
    ~ButtonListBase() override;

    /** The list this one mirrors; null once it is gone. */
    ModuleComboBox* getComboBox() const noexcept;

    Orientation getOrientation() const noexcept { return orientation; }
    int getNumButtons() const noexcept { return buttons.size(); }
    ButtonListButton* getButton (int index) const noexcept { return buttons[index]; }

    /** Selects the item in the mirrored list, with notification. */
    void selectItem (int itemIndex);

    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void showSelection();

    juce::Component::SafePointer<juce::ComboBox> comboBox;
    const Orientation orientation;
    juce::OwnedArray<ButtonListButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListBase)
};
} // namespace Tessavon::FxRack
