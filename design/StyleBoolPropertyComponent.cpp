/*
 * Edits a boolean property with a toggle. Clicks hand the new state to the property's custom value
 * function, which decides when setValue writes it, and updateEditor shows the nodes' value or
 * "Mixed".
 */
#include "design/StyleBoolPropertyComponent.h"

#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
StyleBoolPropertyComponent::StyleBoolPropertyComponent (MagicGUIBuilder& builderToUse, const SettableProperty& record,
                                                        juce::ValueTree& nodeToEdit)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
{
    auto newToggle = std::make_unique<juce::ToggleButton>();
    toggle = newToggle.get();

    if (record.enabled)
        toggle->onClick = [this] { toggleClicked(); };
    else
        toggle->setEnabled (false);

    addAndMakeVisible (*toggle);
    editor = std::move (newToggle);
}

void StyleBoolPropertyComponent::toggleClicked()
{
    // Changes made while the row is refreshing are not written back.
    if (isRefreshing)
        return;

    const juce::var state (toggle->getToggleState());
    customValueFunction.process (state, [this, state] { setValue (state); });

    if ((flags & SettableProperty::refreshSelectionAfterEdit) != 0)
        builder.updateSelectedNode (true);

    refresh();
}

void StyleBoolPropertyComponent::updateEditor()
{
    const auto value = refreshOrigin();
    // Unbinding the toggle's state value keeps the following setToggleState from reaching any
    // value it was tied to.
    toggle->getToggleStateValue().referTo (juce::Value());

    toggle->setToggleState (!isMixed && (bool) value, juce::dontSendNotification);
    toggle->setButtonText (isMixed ? juce::String ("Mixed") : juce::String());
    repaint();
}
} // namespace Mavrel
