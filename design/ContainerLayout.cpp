/*
 * Turns a container's style texts into JUCE layout settings: a flex box from five flex properties,
 * a scroll mode from its keyword, the scroll bars that mode shows, and one tab per child item. The
 * four functions are static and read only their arguments, so they can be called in any order.
 */
#include "design/ContainerLayout.h"

#include "common/DesignVocabulary.h"
#include "design/LayoutKeys.h"

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;
namespace Values = Tessavon::DesignValues;
} // namespace

juce::FlexBox ContainerLayout::readFlexBox (const StyleText& textOf)
{
    juce::FlexBox flexBox;
    // textOf is called once for each property, in this order; what an empty or unknown text
    // becomes is left to the LayoutKeys parsers.
    flexBox.flexDirection = LayoutKeys::parseDirection (textOf (Ids::flexDirection));
    flexBox.flexWrap = LayoutKeys::parseWrap (textOf (Ids::flexWrap));
    flexBox.alignContent = LayoutKeys::parseAlignContent (textOf (Ids::flexAlignContent));
    flexBox.alignItems = LayoutKeys::parseAlignItems (textOf (Ids::flexAlignItems));
    flexBox.justifyContent = LayoutKeys::parseJustifyContent (textOf (Ids::flexJustifyContent));
    return flexBox;
}

ContainerLayout::ScrollMode ContainerLayout::readScrollMode (const juce::String& text, ScrollMode current)
{
    namespace S = Values::ScrollMode;

    if (text == S::noScroll)
        return ScrollMode::noScroll;
    if (text == S::scrollHorizontal)
        return ScrollMode::scrollHorizontal;
    if (text == S::scrollVertical)
        return ScrollMode::scrollVertical;
    if (text == S::scroll)
        return ScrollMode::scrollBoth;
    // Any other text, an empty one included, keeps the caller's mode, so a misspelt keyword
    // changes nothing.
    return current;
}

void ContainerLayout::showScrollBars (juce::Viewport& viewport, ScrollMode mode)
{
    // The vertical flag comes first: scrollHorizontal gives (false, true). The two trailing falses
    // stop scrolling along an axis whose bar is hidden.
    viewport.setScrollBarsShown (mode == ScrollMode::scrollVertical || mode == ScrollMode::scrollBoth,
                                 mode == ScrollMode::scrollHorizontal || mode == ScrollMode::scrollBoth, false, false);
}

void ContainerLayout::addTabs (juce::TabbedButtonBar& bar, const std::vector<std::unique_ptr<GuiItem>>& children)
{
    for (auto& child : children)
    {
        const auto& childDecorator = child->getDecorator();
        auto name = childDecorator.tabCaption;

        if (name.isEmpty())
            name = childDecorator.caption;

        // getNumTabs counts the tabs already on the bar, so on an empty bar the first unnamed
        // child becomes "Tab 0".
        if (name.isEmpty())
            name = "Tab " + juce::String (bar.getNumTabs());

        bar.addTab (name, childDecorator.tabColour, -1);
    }
}
} // namespace Mavrel
