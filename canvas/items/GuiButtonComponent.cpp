#include "canvas/items/GuiButtonComponent.h"

#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
GuiButtonComponent::GuiButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    expectedParameterKind = anyKind;
    button.onClick = [this]
    { configNode.setProperty (CanvasIds::guiItemState, button.getToggleState() ? "On" : "Off", nullptr); };
}

std::vector<Mavrel::SettableProperty> GuiButtonComponent::getSettableProperties() const
{
    auto properties = ButtonComponentBase::getSettableProperties();
    properties.emplace_back (configNode, CanvasIds::guiItemAvailableStates, Mavrel::SettableProperty::multiList,
                             "On;Off", nullptr);
    return properties;
}
} // namespace Tessavon::Pellomir
