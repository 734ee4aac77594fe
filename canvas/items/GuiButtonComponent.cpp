/*
 * Makes a toggle button whose state lives as text in the item's own node. Clicks reach
 * buttonClicked, which writes "On" or "Off". update applies a written state to the toggle without
 * notification, so applying it never calls buttonClicked again, and then refreshes the caption.
 */
#include "canvas/items/GuiButtonComponent.h"

#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::String onState{"On"};
const juce::String offState{"Off"};
} // namespace

GuiButtonComponent::GuiButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
}

GuiButtonComponent::~GuiButtonComponent() = default;

std::vector<Mavrel::SettableProperty> GuiButtonComponent::getSettableProperties() const
{
    using Property = Mavrel::SettableProperty;
    std::vector<Property> properties;

    // The default lists both states joined by ";", the form the multi-list entry holds.
    Property states (configNode, CanvasIds::guiItemAvailableStates, Property::multiList, onState + ";" + offState, {});
    states.flags = 0;
    properties.push_back (std::move (states));
    properties.emplace_back (configNode, CanvasIds::guiItemState, Property::text, offState, nullptr);
    properties.emplace_back (configNode, DesignIds::parameter, Property::text, juce::String(), nullptr);

    for (auto& entry : createSettableProperties (*this, true, true))
        properties.push_back (std::move (entry));

    return properties;
}

void GuiButtonComponent::update (const juce::Identifier& property)
{
    if (property != CanvasIds::guiItemState)
    {
        ButtonComponentBase::update (property);
        return;
    }

    const auto state = getStyleProperty (CanvasIds::guiItemState).toString().toLowerCase();
    // Lowercasing lets "ON" or "on" switch it on; any other text, empty included, switches it off.
    button.setToggleState (state == "on", juce::dontSendNotification);

    // A caption that shows the state follows it.
    updateText();
}

void GuiButtonComponent::updateText()
{
    // The caption shows the state text as written, not lowercased, so "ON" in the node shows as
    // "ON".
    setCaption (drawsText() ? getStyleProperty (CanvasIds::guiItemState).toString() : juce::String());
}

void GuiButtonComponent::buttonClicked (juce::Button* clicked)
{
    if (clicked != &button)
        return;

    // The click has already flipped the toggle, so its new state is written; with no undo manager
    // the change is not undoable.
    configNode.setProperty (CanvasIds::guiItemState, button.getToggleState() ? onState : offState, nullptr);
}
} // namespace Tessavon::Pellomir
