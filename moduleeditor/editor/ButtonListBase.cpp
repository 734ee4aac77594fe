/*
 * Turns a list box into one toggle button per item and keeps the two in step. The box is the
 * model: its selected index decides which button is on, and a click selects the matching item in
 * the box. The constructor builds the buttons and registers with the box and the element. The
 * destructor unregisters, detaches the look from the buttons and clears the weak references before
 * deleting the buttons.
 */
#include "moduleeditor/editor/ButtonListBase.h"

#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
ButtonListBase::ButtonListBase (juce::ComboBox& box, const CategoryColourScheme& colours)
    : comboBox (&box)
    , lookAndFeel (colours)
    , element (dynamic_cast<ModuleUiElement*> (&box))
{
    // A box that is not a ModuleUiElement still gets buttons, but value pushes and overlays never
    // reach the list.
    jassert (element != nullptr);
    initialiseButtonList();

    if (element != nullptr)
        element->addListener (this);
}

ButtonListBase::~ButtonListBase()
{
    if (comboBox != nullptr)
        comboBox->removeListener (this);

    if (element != nullptr)
        element->removeListener (this);

    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);

    // Clearing the master reference makes every WeakReference to this list read null, so a refresh
    // still queued from initialiseButtonList does nothing.
    masterReference.clear();

    // Deleting a button component also takes it off this component.
    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i);
}

void ButtonListBase::initialiseButtonList()
{
    // Button i stands for item index i; the count is fixed here, and items added to the box later
    // get no button.
    for (int i = 0; i < comboBox->getNumItems(); ++i)
    {
        auto* button = buttons.add (new ButtonListButton (comboBox->getItemText (i), *comboBox));
        button->setLookAndFeel (&lookAndFeel);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // Registered only once the buttons exist, so comboBoxChanged always indexes a full array.
    comboBox->addListener (this);

    // The first sync waits for a later message-loop turn; the weak reference skips it if the list
    // is already gone.
    juce::MessageManager::callAsync (
        [list = juce::WeakReference<ButtonListBase> (this)]
        {
            if (list != nullptr)
                list->comboBoxChanged (list->getComboBox());
        });
}

void ButtonListBase::comboBoxChanged (juce::ComboBox*)
{
    // When the box is gone this gives -1, which turns every button off; with item 2 of 4 selected,
    // only button 2 is on.
    const auto selected = comboBox != nullptr ? comboBox->getSelectedItemIndex() : -1;

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == selected, juce::dontSendNotification);
}

void ButtonListBase::buttonClicked (juce::Button* button)
{
    // The clicked button goes on at once; the others are turned off when the box's synchronous
    // notification calls comboBoxChanged before setSelectedId returns.
    button->setToggleState (true, juce::dontSendNotification);
    const auto index = buttons.indexOf (dynamic_cast<ButtonListButton*> (button));

    if (comboBox != nullptr && index >= 0)
        comboBox->setSelectedId (comboBox->getItemId (index), juce::sendNotificationSync);
}

void ButtonListBase::moduleUiElementValueChanged (double)
{
    comboBoxChanged (comboBox.getComponent());
}

void ButtonListBase::moduleUiElementOverlayChanged (ModuleUiElement&, ModuleUiElementOverlay* newOverlay)
{
    // Stored even when null, so getOverlay and resized drop the previous overlay.
    overlay = newOverlay;

    if (newOverlay == nullptr)
        return;

    newOverlay->setVisible (true);
    addChildComponent (newOverlay);
    resized();
}

void ButtonListBase::resized()
{
    if (overlay != nullptr)
        overlay->setBounds (getLocalBounds());
}
} // namespace Tessavon::FxRack
