#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::FxRack
{
/** The shared Roboto SemiBold font of the parameter-mapping pop-up (Roboto Medium stands in for
    it), made on the first call; later calls only test the guard. Users copy it and set their own
    height. Any thread. */
const juce::Font& getRobotoSemiBoldTypeface();

namespace Fonts
{
/** The shared Roboto Regular font (height 14, no extra kerning), made on the first call. Any thread. */
juce::Font getRobotoRegular();

/** The shared Inter Bold font (height 14, extra kerning 0.02), made on the first call. Any thread. */
juce::Font getInterBold();
} // namespace Fonts
} // namespace Tessavon::FxRack
