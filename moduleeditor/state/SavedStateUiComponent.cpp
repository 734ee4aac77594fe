/*
 * Keeps an editor control's value in atomics so that any thread can store or read it, and mirrors
 * the value into an attached slider, toggle, combo box or ValueProvider. Attaching either pushes a
 * stored value into the control or adopts the control's own value. It then listens, so that every
 * user change is stored. Values set off the message thread reach the control through a posted call
 * guarded by a weak reference, which the destructor clears first.
 */
#include "moduleeditor/state/SavedStateUiComponent.h"

namespace Tessavon::FxRack
{
namespace
{
// This is false when no message manager exists, so such calls take the stored-value or posted
// path.
bool savedUiOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

SavedStateUiComponent::SavedStateUiComponent (const juce::String& nameToUse)
    : name (nameToUse)
{
    // Made now, so that posting a weak reference from another thread only reads it.
    masterReference.getSharedPointer (this);
}

SavedStateUiComponent::~SavedStateUiComponent()
{
    // Clearing first makes any posted applyValue that runs later find a null reference and do
    // nothing.
    masterReference.clear();

    // A control that outlives its entry must not call it afterwards.
    if (savedUiOnMessageThread() && control != nullptr)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (control.get()))
            slider->removeListener (this);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (control.get()))
            box->removeListener (this);
        else if (auto* button = dynamic_cast<juce::Button*> (control.get()))
            button->removeListener (this);
    }
}

void SavedStateUiComponent::attachComponent (juce::Component* newControl)
{
    control = newControl;

    if (newControl != nullptr)
        name = newControl->getName();

    // A value stored before attaching, such as a restored one, takes precedence over the control's
    // current value.
    auto newValue = value.load();

    // In this branch the control is read, and storing the result marks the entry as holding a
    // value.
    if (hasValue.load())
        setValue (newValue, newControl);
    else
        newValue = readValue();

    store (newValue);

    // A ToggleButton is caught by the Button branch. A ValueProvider gets no listener, so its
    // changes are seen only when readValue is called on the message thread.
    if (auto* slider = dynamic_cast<juce::Slider*> (newControl))
        slider->addListener (this);
    else if (auto* box = dynamic_cast<juce::ComboBox*> (newControl))
        box->addListener (this);
    else if (auto* button = dynamic_cast<juce::Button*> (newControl))
        button->addListener (this);
}

void SavedStateUiComponent::setValue (float newValue, juce::Component*)
{
    if (savedUiOnMessageThread())
    {
        applyValue (newValue);
    }
    else
    {
        juce::MessageManager::callAsync (
            [weak = juce::WeakReference<SavedStateUiComponent> (this), newValue]
            {
                if (weak != nullptr)
                    weak->applyValue (newValue);
            });
    }

    // The value is stored even when the apply is only posted, so readValue on other threads
    // answers the new value at once.
    store (newValue);
}

void SavedStateUiComponent::applyValue (float newValue)
{
    // The weak reference turns null once the control is deleted.
    auto* target = control.get();

    if (target == nullptr)
        return;

    if (auto* slider = dynamic_cast<juce::Slider*> (target))
    {
        slider->setValue (newValue, juce::sendNotification);
    }
    else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (target))
    {
        // Any value above 0.5 switches the toggle on, so 1.0 and 0.7 both mean on.
        toggle->setToggleState (newValue > 0.5f, juce::sendNotification);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (target))
    {
        // The value is an item index, not an id. For example, 1.4 rounds to index 1 and selects
        // the second item's id, while index -1 or one past the end selects id 0.
        const auto index = juce::roundToInt (newValue);
        box->setSelectedId (index >= 0 && index < box->getNumItems() ? box->getItemId (index) : 0,
                            juce::sendNotification);
    }
    else if (auto* provider = dynamic_cast<ValueProvider*> (target))
    {
        provider->setSavedValue (newValue, 0);
    }
}

float SavedStateUiComponent::readValue() const
{
    // Off the message thread the control is not touched, and the stored value that the listeners
    // keep current is answered instead.
    return savedUiOnMessageThread() ? readControl() : value.load();
}

float SavedStateUiComponent::readControl() const
{
    auto* target = control.get();

    // With no control, or a control of an unhandled kind, the stored value is returned.
    if (target == nullptr)
        return value.load();

    if (auto* slider = dynamic_cast<juce::Slider*> (target))
        return (float) slider->getValue();

    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (target))
        return toggle->getToggleState() ? 1.0f : 0.0f;

    if (auto* box = dynamic_cast<juce::ComboBox*> (target))
        return (float) box->getSelectedItemIndex();

    if (auto* provider = dynamic_cast<ValueProvider*> (target))
        return provider->getSavedValue();

    return value.load();
}

void SavedStateUiComponent::store (float newValue) noexcept
{
    // Setting hasValue makes a later attachComponent push this value into its control instead of
    // adopting the control's own.
    value.store (newValue);
    hasValue.store (true);
}

void SavedStateUiComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != nullptr)
        store ((float) slider->getValue());
}

void SavedStateUiComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != nullptr)
        store ((float) box->getSelectedItemIndex());
}

// A button that does not toggle reports false, so it stores 0.
void SavedStateUiComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr)
        store (button->getToggleState() ? 1.0f : 0.0f);
}
} // namespace Tessavon::FxRack
