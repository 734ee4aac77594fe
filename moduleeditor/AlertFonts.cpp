#include "moduleeditor/AlertFonts.h"

#include "canvas/builtin/BuiltInResources.h"
#include "compat/TypefaceFromData.h"

namespace Tessavon::FxRack
{
namespace
{
juce::Typeface::Ptr makeBuiltInTypeface (const char* resourceName)
{
    const auto* resource = Pellomir::BuiltInResources::find (resourceName);
    return resource != nullptr ? compat::createTypefaceFromData (resource->data, resource->size) : nullptr;
}
} // namespace

juce::Typeface::Ptr AlertFonts::getRobotoRegular()
{
    static const juce::Typeface::Ptr typeface = makeBuiltInTypeface ("RobotoRegular_ttf");
    return typeface;
}

juce::Typeface::Ptr AlertFonts::getRobotoBold()
{
    static const juce::Typeface::Ptr typeface = makeBuiltInTypeface ("RobotoBold_ttf");
    return typeface;
}

juce::Font makeAlertFont (juce::Typeface::Ptr typeface, int styleFlags, float height)
{
    if (typeface == nullptr)
        return juce::Font (height, styleFlags);

    return juce::Font (typeface).withHeight (height);
}
} // namespace Tessavon::FxRack
