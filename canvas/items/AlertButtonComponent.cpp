#include "canvas/items/AlertButtonComponent.h"

#include "canvas/plots/AlertWindowStyleProperties.h"
#include "common/CanvasVocabulary.h"

#include <algorithm>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

constexpr float alertCornerSize = 12.0f;
constexpr float alertBorderThickness = 1.0f;
constexpr float alertDisabledOpacity = 0.45f;

const juce::String captionGroup{"Text"};
const juce::String alertColoursGroup{"Colours"};

juce::Colour alertColourWithOpacity (juce::Colour colour, float opacity)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * opacity)));
}
} // namespace

AlertButtonComponent::AlertButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
{
    setRepaintsOnMouseActivity (true);
}

std::vector<Mavrel::SettableProperty> AlertButtonComponent::getSettableProperties() const
{
    std::vector<Property> properties;
    properties.push_back (
        Property::inGroup (configNode, CanvasIds::text, Property::text, {}, captionGroup, "Display Text"));
    fontInfo.appendSettableProperties (properties, captionGroup);

    const auto colours = getColours();

    for (const auto& entry : AlertWindowStyleProperties::getButtonColourKeys())
    {
        const auto current = juce::String::toHexString ((juce::int64) (colours.*entry.field).getARGB());
        properties.push_back (
            Property::inGroup (configNode, entry.key, Property::colour, current, alertColoursGroup, entry.displayName));
    }

    return properties;
}

void AlertButtonComponent::update (const juce::Identifier& property)
{
    if (fontInfo.handlePropertyChange (property))
        return;

    const auto& keys = AlertWindowStyleProperties::getButtonColourKeys();
    const auto isColourKey =
        std::any_of (keys.begin(), keys.end(), [&] (const auto& entry) { return entry.key == property; });

    if (property == CanvasIds::text || isColourKey)
        repaint();
}

FxRack::AlertButtonColours AlertButtonComponent::getColours() const
{
    return AlertWindowStyleProperties::readButtonColours (
        configNode, AlertWindowStyleProperties::getDefaultButtonColours (CanvasIds::alertWindowSecondaryButton));
}

AlertButtonComponent::State AlertButtonComponent::getState() const
{
    if (isMouseButtonDown (true))
        return State::down;

    return isMouseOver (true) ? State::over : State::normal;
}

juce::Rectangle<int> AlertButtonComponent::getCaptionArea (int width, int height)
{
    return {10, 2, juce::jmax (0, width - 20), juce::jmax (0, height - 4)};
}

juce::Font AlertButtonComponent::getCaptionFont (int width, int height) const
{
    return fontInfo.createFont (width - 1, height - 1);
}

void AlertButtonComponent::paint (juce::Graphics& g)
{
    Mavrel::GuiItem::paint (g);
    drawButton (g, getState());
}

void AlertButtonComponent::drawButton (juce::Graphics& g, State state) const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1));
    const auto opacity = isEnabled() ? 1.0f : alertDisabledOpacity;

    const auto colours = getColours();
    const auto pick = [state] (juce::Colour normal, juce::Colour over, juce::Colour down) {
        return state == State::down ? down : state == State::over ? over : normal;
    };

    const auto background = alertColourWithOpacity (
        pick (colours.backgroundColourNormal, colours.backgroundColourOver, colours.backgroundColourDown), opacity);
    const auto border = alertColourWithOpacity (
        pick (colours.borderColourNormal, colours.borderColourOver, colours.borderColourDown), opacity);
    const auto caption = alertColourWithOpacity (
        pick (colours.textColourNormal, colours.textColourOver, colours.textColourDown), opacity);

    if (background.getAlpha() > 0)
    {
        g.setColour (background);
        g.fillRoundedRectangle (area, alertCornerSize);
    }

    if (border.getAlpha() > 0)
    {
        g.setColour (border);
        g.drawRoundedRectangle (area, alertCornerSize, alertBorderThickness);
    }

    const auto text = getStyleProperty (CanvasIds::text).toString();

    if (text.isEmpty())
        return;

    g.setColour (caption);
    g.setFont (getCaptionFont (w, h));
    g.drawFittedText (text, getCaptionArea (w, h), juce::Justification::centred, 1);
}
} // namespace Tessavon::Pellomir
