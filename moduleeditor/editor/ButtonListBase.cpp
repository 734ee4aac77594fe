#include "moduleeditor/editor/ButtonListBase.h"

#include "moduleeditor/editor/ModuleComboBox.h"

namespace Tessavon::FxRack
{
ButtonListBase::ButtonListBase (ModuleComboBox& box, Orientation orientationToUse)
    : comboBox (&box)
    , orientation (orientationToUse)
{
    setName (box.getName());

    for (int i = 0; i < box.getNumItems(); ++i)
        addAndMakeVisible (buttons.add (new ButtonListButton (*this, i, box.getItemText (i))));

    box.addListener (this);
    showSelection();
}

ButtonListBase::~ButtonListBase()
{
    if (comboBox != nullptr)
        comboBox->removeListener (this);
}

ModuleComboBox* ButtonListBase::getComboBox() const noexcept
{
    return dynamic_cast<ModuleComboBox*> (comboBox.getComponent());
}

void ButtonListBase::selectItem (int itemIndex)
{
    if (comboBox != nullptr)
        comboBox->setSelectedItemIndex (itemIndex, juce::sendNotificationSync);

    showSelection();
}

void ButtonListBase::comboBoxChanged (juce::ComboBox*)
{
    showSelection();
}

void ButtonListBase::showSelection()
{
    const auto selected = comboBox != nullptr ? comboBox->getSelectedItemIndex() : -1;

    for (auto* button : buttons)
        button->setToggleState (button->getItemIndex() == selected, juce::dontSendNotification);
}

void ButtonListBase::resized()
{
    if (buttons.isEmpty())
        return;

    auto area = getLocalBounds();
    const auto count = buttons.size();

    for (int i = 0; i < count; ++i)
    {
        const auto remaining = count - i;

        if (orientation == Orientation::vertical)
            buttons[i]->setBounds (area.removeFromTop (area.getHeight() / remaining));
        else
            buttons[i]->setBounds (area.removeFromLeft (area.getWidth() / remaining));
    }
}
} // namespace Tessavon::FxRack
