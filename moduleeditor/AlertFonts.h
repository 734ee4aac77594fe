#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::FxRack
{
/** The typefaces of the alert windows, made once per process from the built-in font files on
    first use; null when a file holds no face. */
namespace AlertFonts
{
juce::Typeface::Ptr getRobotoRegular();
juce::Typeface::Ptr getRobotoBold();
} // namespace AlertFonts

/** A font on the typeface at that height (the typeface's own style); without a typeface the
    default font with the style flags. */
juce::Font makeAlertFont (juce::Typeface::Ptr typeface, int styleFlags, float height);
} // namespace Tessavon::FxRack
