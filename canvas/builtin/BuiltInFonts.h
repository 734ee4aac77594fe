#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::Pellomir::BuiltInFonts
{
/** The typeface of the built-in font file of that name; null when there is no such file or it
    holds no face. */
juce::Typeface::Ptr createTypeface (const char* resourceName);

/** A font on the typeface of that built-in font file, with the extra kerning; the default font
    when there is no typeface. */
juce::Font createFont (const char* resourceName, float extraKerning);
} // namespace Tessavon::Pellomir::BuiltInFonts
