#pragma once

#include "moduleeditor/AlertButtonColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
/** The look of an alert window: a value copied freely. A default record holds the product's
    built-in look; style providers overwrite the fields they supply. */
struct AlertWindowStyle
{
    AlertWindowStyle();

    /** The colours of a button role. */
    const AlertButtonColours& getButtonColours (AlertButtonRole role) const;

    /** Ends of the background's vertical gradient. */
    juce::Colour backgroundTopColour{0xff181818};
    juce::Colour backgroundBottomColour{0xff101010};
    /** No border is drawn when its size is 0 or its colour transparent. */
    juce::Colour borderColour{0xfff50021};
    float borderSize = 2.0f;
    float cornerRadius = 16.0f;
    juce::Font titleFont;
    juce::Font messageFont;
    juce::Font buttonFont;
    /** Makes the picture of the warning icon when set; the built-in one is drawn otherwise. */
    std::function<std::unique_ptr<juce::Drawable>()> createWarningIcon;
    /** Indexed by AlertButtonRole. */
    std::array<AlertButtonColours, 3> buttonColours;
};
} // namespace Tessavon::FxRack
