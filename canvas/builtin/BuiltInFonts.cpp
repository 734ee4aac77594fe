/*
 * Turns built-in font files into typefaces and fonts. The resource is found by exact name and its
 * bytes are passed to the typeface loader. A missing typeface gives the default font, which still
 * receives the extra kerning.
 */
#include "canvas/builtin/BuiltInFonts.h"

#include "canvas/builtin/BuiltInResources.h"
#include "compat/TypefaceFromData.h"

namespace Tessavon::Pellomir::BuiltInFonts
{
juce::Typeface::Ptr createTypeface (const char* resourceName)
{
    const auto* resource = BuiltInResources::find (resourceName);
    return resource != nullptr ? compat::createTypefaceFromData (resource->data, resource->size) : nullptr;
}

juce::Font createFont (const char* resourceName, float extraKerning)
{
    const auto typeface = createTypeface (resourceName);
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    font.setExtraKerningFactor (extraKerning);
    return font;
}
} // namespace Tessavon::Pellomir::BuiltInFonts
