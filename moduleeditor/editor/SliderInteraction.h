#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** Whether the mouse is over a slider and whether it presses it, as the slider looks draw them:
    the flags a thread-safe slider keeps, JUCE's own mouse state for any other slider. */
struct SliderInteraction
{
    bool hovered = false;
    bool pressed = false;

    static SliderInteraction of (const juce::Slider& slider);
};
} // namespace Tessavon::FxRack
