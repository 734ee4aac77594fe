/*
 * Each getter builds its font from embedded font data in a function-local static, so only the
 * first call builds it and later calls return or copy that one.
 */
#include "parameters/managers/Fonts.h"

#include "canvas/builtin/BuiltInFonts.h"

namespace Tessavon::FxRack
{
const juce::Font& getRobotoSemiBoldTypeface()
{
    static const juce::Font font = Pellomir::BuiltInFonts::createFont ("RobotoMedium_ttf", 0.0f);
    return font;
}

juce::Font Fonts::getInterBold()
{
    static const juce::Font font = Pellomir::BuiltInFonts::createFont ("InterBold_otf", 0.02f);
    return font;
}

juce::Font Fonts::getRobotoRegular()
{
    static const juce::Font font = Pellomir::BuiltInFonts::createFont ("RobotoRegular_ttf", 0.0f);
    return font;
}
} // namespace Tessavon::FxRack
