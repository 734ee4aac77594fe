#pragma once

#include "design/Container.h"

namespace Mavrel
{
/** The item of the design's root "View": a container that also owns the tooltip window of the
    whole design and takes the tooltip colours from the style. Message thread only. */
class RootItem : public Container
{
public:
    RootItem (MagicGUIBuilder& builder, juce::ValueTree node);

    /** Sets the tooltip colours that the style gives ("tooltip-text", "tooltip-background",
        "tooltip-outline") on the tooltip window's look-and-feel, then styles the children. The
        root's own decoration colours are not read here. */
    void configureStyle() override;

    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    juce::TooltipWindow tooltipWindow{this};
};
} // namespace Mavrel
