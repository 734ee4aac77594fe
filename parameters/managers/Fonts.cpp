#include "parameters/managers/Fonts.h"

#include "canvas/builtin/BuiltInResources.h"
#include "compat/TypefaceFromData.h"

namespace Tessavon::FxRack
{
namespace
{
/** A font on the typeface of a built-in font file; the default font when the file holds none. */
juce::Font makeBuiltInFont (const char* resourceName, float extraKerning)
{
    const auto* resource = Pellomir::BuiltInResources::find (resourceName);
    const auto typeface =
        resource != nullptr ? compat::createTypefaceFromData (resource->data, resource->size) : nullptr;

    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    font.setHorizontalScale (1.0f);
    font.setExtraKerningFactor (extraKerning);
    return font;
}
} // namespace

const juce::Font& getRobotoSemiBoldTypeface()
{
    static const juce::Font font = makeBuiltInFont ("RobotoMedium_ttf", 0.0f);
    return font;
}

juce::Font Fonts::getInterBold()
{
    static const juce::Font font = makeBuiltInFont ("InterBold_otf", 0.02f);
    return font;
}

juce::Font Fonts::getRobotoRegular()
{
    static const juce::Font font = makeBuiltInFont ("RobotoRegular_ttf", 0.0f);
    return font;
}
} // namespace Tessavon::FxRack
