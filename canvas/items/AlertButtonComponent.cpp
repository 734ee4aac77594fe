/*
 * Draws a static model of an alert-window button on the canvas. Colours come from the node's own
 * keys, laid over a secondary-button default set. The property list shows each colour key with its
 * currently resolved value as the default, so the panel starts from what is drawn. Painting draws
 * the generic item decoration, then the box and caption for a state derived from hover and press.
 * Updates send font keys to the font record and repaint for the text and colour keys.
 */
#include "canvas/items/AlertButtonComponent.h"

#include "canvas/plots/AlertWindowStyleProperties.h"
#include "common/CanvasVocabulary.h"

#include <algorithm>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String captionGroup{"Text"};
const juce::String alertColoursGroup{"Colours"};
} // namespace

AlertButtonComponent::AlertButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
{
    // Without this, hovering or pressing would not repaint, and the state changes from getState
    // would not show.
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
        // The pointer-to-member selects one field of the colours. Opaque red, for example, becomes
        // "ffff0000".
        const auto current = juce::String::toHexString ((juce::int64) (colours.*entry.field).getARGB());
        properties.push_back (
            Property::inGroup (configNode, entry.key, Property::colour, current, alertColoursGroup, entry.displayName));
    }

    return properties;
}

void AlertButtonComponent::update (const juce::Identifier& property)
{
    // A font key is handled by the font record, which repaints through fontUpdated, so no further
    // check is needed.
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
    // The press check comes first, so a pressed button that is also hovered draws as pressed;
    // children count for both checks.
    if (isMouseButtonDown (true))
        return State::down;

    return isMouseOver (true) ? State::over : State::normal;
}

juce::Rectangle<int> AlertButtonComponent::getCaptionArea (int width, int height)
{
    return FxRack::getAlertButtonCaptionArea (width, height);
}

juce::Font AlertButtonComponent::getCaptionFont (int width, int height) const
{
    // The font is sized for one pixel less than the item in each direction.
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
    // The enabled flag is passed along, so enablement set elsewhere, for example by a visibility
    // rule, takes part in choosing the paint.
    const auto paint = FxRack::getAlertButtonPaint (getColours(), state, isEnabled());
    FxRack::drawAlertButtonBox (g, {w, h}, paint);

    const auto text = getStyleProperty (CanvasIds::text).toString();

    // An empty caption leaves only the box and border.
    if (text.isEmpty())
        return;

    g.setColour (paint.text);
    g.setFont (getCaptionFont (w, h));
    // The caption is fitted into a single centred line within the caption area.
    g.drawFittedText (text, getCaptionArea (w, h), juce::Justification::centred, 1);
}
} // namespace Tessavon::Pellomir
