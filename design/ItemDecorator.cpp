#include "design/ItemDecorator.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/Stylesheet.h"

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

juce::Rectangle<float> inset (juce::Rectangle<float> r, const ItemDecorator::Insets& by)
{
    const auto width = juce::jmax (0.0f, juce::jmax (0.0f, r.getWidth() - by.left) - by.right);
    const auto height = juce::jmax (0.0f, juce::jmax (0.0f, r.getHeight() - by.top) - by.bottom);
    return {r.getX() + by.left, r.getY() + by.top, width, height};
}

juce::Rectangle<int> roundedToPixels (juce::Rectangle<float> r)
{
    return {juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
            juce::roundToInt (r.getHeight())};
}
} // namespace

void ItemDecorator::configureColours (MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    const auto& stylesheet = builder.getStylesheet();
    const auto colourOf = [&] (const juce::Identifier& name)
    { return stylesheet.parseColour (stylesheet.getStyleProperty (name, node).toString()); };

    backgroundColour = colourOf (Ids::backgroundColor);
    borderColour = colourOf (Ids::borderColor);
    captionColour = colourOf (Ids::captionColor);
}

ItemDecorator::ClientBounds ItemDecorator::getClientBounds (juce::Rectangle<int> overallBounds) const
{
    auto r = inset (inset (overallBounds.toFloat(), margin), padding);

    if (caption.isEmpty())
        return {roundedToPixels (r), {}};

    const juce::Justification placement (captionPlacement);
    juce::Rectangle<float> captionArea;

    if (captionPlacement == juce::Justification::centred)
    {
        captionArea = overallBounds.toFloat();
    }
    else if (placement.testFlags (juce::Justification::top))
    {
        captionArea = r.removeFromTop (juce::jmin (r.getHeight(), captionSize));
    }
    else if (placement.testFlags (juce::Justification::bottom))
    {
        captionArea = r.removeFromBottom (juce::jmin (r.getHeight(), captionSize));
    }
    else if (placement.testFlags (juce::Justification::left | juce::Justification::right))
    {
        const auto width = juce::jmin (juce::Font (0.8f * captionSize).getStringWidthFloat (caption), r.getWidth());
        captionArea =
            placement.testFlags (juce::Justification::left) ? r.removeFromLeft (width) : r.removeFromRight (width);
    }

    return {roundedToPixels (r), roundedToPixels (captionArea)};
}

void ItemDecorator::drawDecorator (juce::Graphics&, juce::Rectangle<int>) const
{
    // Nothing is painted around the content yet: the decoration's style keys are not read either.
}
} // namespace Mavrel
