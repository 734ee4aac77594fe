/*
 * Shows the name of a chosen parameter as a text item. The id from updateParameter is kept, and
 * each refresh looks the parameter up in the canvas state. Its name is then shown through the
 * base's text path, which upper-cases it when all caps is on.
 */
#include "canvas/items/NameLabelComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ParameterProperty.h"
#include "canvas/items/TextItemKeys.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
namespace Keys = TextItemKeys;

// Passed to the parameter's getName as the longest name wanted.
constexpr int maximumNameLength = 256;
// Default of the highlight time entry, which TextItemComponent::createValueAnimation uses as the
// animation's duration in milliseconds.
constexpr double defaultHighlightMs = 250.0;
} // namespace

NameLabelComponent::NameLabelComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : TextItemComponent (builderToUse, std::move (node))
{
}

NameLabelComponent::~NameLabelComponent() = default;

std::vector<Mavrel::SettableProperty> NameLabelComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    properties.push_back (createParameterProperty (*this));
    properties.push_back (
        Property::inGroup (configNode, DesignIds::disappearing, Property::toggle, false, Keys::textGroup));

    getFontInfo().appendSettableProperties (properties, Keys::textGroup, true);

    properties.push_back (Property::inGroup (configNode, Keys::highlightedColour, Property::colour, "ffffffff",
                                             Keys::textGroup, "Highlighted Colour"));
    properties.push_back (Property::inGroup (configNode, Keys::highlightText, Property::toggle, false, Keys::textGroup,
                                             "Highlight Text"));
    properties.push_back (Property::inGroup (configNode, Keys::highlightTime, Property::number, defaultHighlightMs,
                                             Keys::textGroup, "Highlight Time"));

    getBackgroundAssets()->appendSettableProperties (properties, configNode);
    return properties;
}

// Unlike the base, it does not hand the parameter to the label container, so the label gets its
// text only from getDisplayText.
void NameLabelComponent::updateParameter (const juce::String& parameterIdToShow)
{
    parameterId = parameterIdToShow;
    refreshText();
}

juce::String NameLabelComponent::getDisplayText()
{
    auto* parameter = getCanvasState().getParameter (parameterId);
    // When the state returns no parameter for the id, the label shows empty text.
    return parameter != nullptr ? parameter->getName (maximumNameLength) : juce::String();
}
} // namespace Tessavon::Pellomir
