#pragma once

#include "moduleeditor/AlertButtonRole.h"

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::FxRack
{
/** The colours of one alert button role in its three states: idle (normal), under the mouse
    (over) and pressed (down). */
struct AlertButtonColours
{
    juce::Colour backgroundColourNormal;
    juce::Colour backgroundColourOver;
    juce::Colour backgroundColourDown;
    juce::Colour borderColourNormal;
    juce::Colour borderColourOver;
    juce::Colour borderColourDown;
    juce::Colour textColourNormal;
    juce::Colour textColourOver;
    juce::Colour textColourDown;
};
} // namespace Tessavon::FxRack
