/*
 * Stores the window's bounds as "x y width height" text and a zoom factor in the wrapped tree, and
 * reads the bounds back through a format check, so a malformed value becomes an empty rectangle
 * rather than a partly parsed one. Default bounds use the size given at construction, centred on a
 * display area.
 */
#include "installer/frame/UiPersistentProperties.h"

namespace QZ::Properties
{
UiPersistentProperties::UiPersistentProperties (int width, int height)
    : ValueTreeWrapper (type)
    , defaultWidth (width)
    , defaultHeight (height)
{
}

void UiPersistentProperties::setDefaultProperties()
{
    // Uses the display's whole area; the window's constructor uses the user area instead when it
    // replaces unreadable bounds.
    setWindowPosition (getDefaultBounds (getMainDisplayArea()));
    tree.setProperty (zoom, 1.0, nullptr);
}

void UiPersistentProperties::setWindowPosition (juce::Rectangle<int> bounds)
{
    setStringProperty (bounds.toString(), windowPosition);
}

juce::Rectangle<int> UiPersistentProperties::parseBounds (const juce::var& text)
{
    // Example: "10 20 800 600" gives four parts and parses; "10 20 800" fails the count, and a
    // doubled space yields an empty part, which the loop below rejects.
    const auto parts = juce::StringArray::fromTokens (text.toString(), " ", "");

    if (parts.size() != 4)
        return {};

    for (const auto& part : parts)
        if (!part.containsOnly ("-0123456789") || part.isEmpty())
            return {};

    return juce::Rectangle<int>::fromString (text.toString());
}

juce::Rectangle<int> UiPersistentProperties::getWindowPosition() const
{
    return parseBounds (tree[windowPosition]);
}

float UiPersistentProperties::getZoom() const
{
    // A missing property reads as a void var, which converts to 0.
    return (float) tree[zoom];
}

juce::Rectangle<int> UiPersistentProperties::getDefaultBounds (juce::Rectangle<int> area) const
{
    // Example: 800 x 600 on an area centred at (960, 540) gives x 560, y 240.
    return juce::Rectangle<int> (defaultWidth, defaultHeight).withCentre (area.getCentre());
}

juce::Rectangle<int> UiPersistentProperties::getMainDisplayArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->totalArea : juce::Rectangle<int>();
}

juce::Rectangle<int> UiPersistentProperties::getMainDisplayUserArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}
} // namespace QZ::Properties
