/*
 * Builds a category record: the raw SVG pointers and sizes are stored as given, and each text is
 * also parsed once into a drawable, which stays null when it cannot be made.
 */
#include "modules/dsp/RegistryRecord.h"

namespace Tessavon::CppFx
{
namespace
{
std::unique_ptr<juce::Drawable> drawableFromSvg (const char* data, int size)
{
    // A null or empty text gives no drawable, and so does construction before any message manager
    // exists; the getters then return null.
    if (data == nullptr || size <= 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return {};

    if (const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
        return juce::Drawable::createFromSVG (*xml);

    return {};
}
} // namespace

RegistryRecord::RegistryRecord (const juce::String& categoryName, const char* iconText, int iconTextSize,
                                const char* highlightIconText, int highlightIconTextSize)
    : name (categoryName)
    , iconData (iconText)
    , iconSize (iconTextSize)
    , highlightIconData (highlightIconText)
    , highlightIconSize (highlightIconTextSize)
    , icon (drawableFromSvg (iconText, iconTextSize))
    , highlightIcon (drawableFromSvg (highlightIconText, highlightIconTextSize))
{
}
} // namespace Tessavon::CppFx
