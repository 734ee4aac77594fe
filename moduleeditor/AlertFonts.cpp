/*
 * Gives the alert windows their fonts: two built-in typefaces, each made once, and a font maker
 * that falls back to the default font when a typeface is null.
 */
#include "moduleeditor/AlertFonts.h"

#include "canvas/builtin/BuiltInFonts.h"

namespace Tessavon::FxRack
{
juce::Typeface::Ptr AlertFonts::getRobotoRegular()
{
    // A function-local static is made on the first call only, and later calls return the same
    // pointer.
    static const juce::Typeface::Ptr typeface = Pellomir::BuiltInFonts::createTypeface ("RobotoRegular_ttf");
    return typeface;
}

juce::Typeface::Ptr AlertFonts::getRobotoBold()
{
    static const juce::Typeface::Ptr typeface = Pellomir::BuiltInFonts::createTypeface ("RobotoBold_ttf");
    return typeface;
}

juce::Font makeAlertFont (juce::Typeface::Ptr typeface, int styleFlags, float height)
{
    if (typeface == nullptr)
        return juce::Font (height, styleFlags);

    return juce::Font (typeface).withHeight (height);
}
} // namespace Tessavon::FxRack
