/*
 * Applies the style's tooltip colours to the tooltip window's look-and-feel, then passes styling
 * on to each child item.
 */
#include "design/RootItem.h"

#include "common/DesignVocabulary.h"
#include "design/Stylesheet.h"

namespace Mavrel
{
namespace Ids = Tessavon::DesignIds;

RootItem::RootItem (MagicGUIBuilder& builderToUse, juce::ValueTree node)
    : Container (builderToUse, std::move (node))
{
}

void RootItem::configureStyle()
{
    const std::pair<const juce::Identifier&, int> colours[] = {
        {Ids::tooltipText, juce::TooltipWindow::textColourId},
        {Ids::tooltipBackground, juce::TooltipWindow::backgroundColourId},
        {Ids::tooltipOutline, juce::TooltipWindow::outlineColourId},
    };

    // A colour the style leaves void is skipped, so the look-and-feel keeps whatever it already
    // had for that id.
    for (const auto& [property, colourId] : colours)
        if (const auto value = getStyleProperty (property); !value.isVoid())
            tooltipWindow.getLookAndFeel().setColour (colourId, Stylesheet::parsePlainColour (value.toString()));

    for (const auto& child : getChildItems())
        child->configureStyle();
}
} // namespace Mavrel
