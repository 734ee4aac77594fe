#pragma once

#include "moduleeditor/editor/ButtonListBaseLAF.h"
#include "moduleeditor/editor/ButtonListButton.h"
#include "moduleeditor/editor/ModuleUiElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** Buttons that stand in for the list box of a module list parameter: one per item the box had
    when the list was built, the selected item's button on. The box stays the model: a click
    selects the button's item in the box, which tells the box's listeners at once (the editor
    writes the parameter, this list turns the other buttons off); a change of the box's selection,
    or a value pushed into its element, moves the buttons without notification. The buttons show
    the selection once the message loop has run after construction. The element's overlay is
    shown over the whole list.

    The box and its element may go first: the list then leaves them alone. Message thread only. */
class ButtonListBase : public juce::Component,
                       public juce::ComboBox::Listener,
                       public juce::Button::Listener,
                       public ModuleUiElement::Listener
{
public:
    /** The box must be a module list box whose items are filled. */
    ButtonListBase (juce::ComboBox& comboBox, const CategoryColourScheme& colours);
    ~ButtonListBase() override;

    /** The list box this list stands for; null once it is gone. */
    juce::ComboBox* getComboBox() const noexcept { return comboBox.getComponent(); }

    int getNumButtons() const noexcept { return buttons.size(); }
    ButtonListButton* getButton (int index) const noexcept { return buttons[index]; }
    ButtonListBaseLAF& getButtonLookAndFeel() noexcept { return lookAndFeel; }

    /** The element's overlay while the list shows it; null for none. */
    juce::Component* getOverlay() const noexcept { return overlay.getComponent(); }

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void moduleUiElementValueChanged (double value) override;
    void moduleUiElementOverlayChanged (ModuleUiElement& element, ModuleUiElementOverlay* overlay) override;

protected:
    juce::OwnedArray<ButtonListButton>& getButtons() noexcept { return buttons; }

private:
    void initialiseButtonList();

    juce::Component::SafePointer<juce::ComboBox> comboBox;
    ButtonListBaseLAF lookAndFeel;
    juce::OwnedArray<ButtonListButton> buttons;
    juce::WeakReference<ModuleUiElement> element;
    juce::Component::SafePointer<juce::Component> overlay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ButtonListBase)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListBase)
};
} // namespace Tessavon::FxRack
