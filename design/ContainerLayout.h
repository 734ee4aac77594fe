#pragma once

#include "design/GuiItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Mavrel
{
/** The layout steps that the design's and the canvas's containers share: the layouts and scroll
    modes they know, the flex box and scroll mode their style selects, the scroll bars a mode
    shows, and the tab bar over their children. Message thread only. */
class ContainerLayout
{
public:
    enum class Layout : int32_t
    {
        contents = 0,
        flexbox = 1,
        tabbed = 2
    };

    enum class ScrollMode : int32_t
    {
        noScroll = 0,
        scrollHorizontal = 1,
        scrollVertical = 2,
        scrollBoth = 3
    };

    /** A style property of the container, as text. */
    using StyleText = std::function<juce::String (const juce::Identifier&)>;

    /** The flex box that the "flex-direction", "flex-wrap", "flex-align-content",
        "flex-align-items" and "flex-justify-content" properties select. */
    static juce::FlexBox readFlexBox (const StyleText& textOf);

    /** The mode a "scroll-mode" text names; `current` for any other text. */
    static ScrollMode readScrollMode (const juce::String& text, ScrollMode current);

    /** Shows the viewport's bars that the mode scrolls with. */
    static void showScrollBars (juce::Viewport& viewport, ScrollMode mode);

    /** Adds a tab per child to the bar, captioned by the child's "tab-caption", else its caption,
        else "Tab <n>", in the child's tab colour. */
    static void addTabs (juce::TabbedButtonBar& bar, const std::vector<std::unique_ptr<GuiItem>>& children);
};
} // namespace Mavrel
