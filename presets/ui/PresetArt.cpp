/*
 * Looks up embedded SVGs by name. getNamedResource searches only the skins table and hands back
 * the raw bytes. createDrawable searches skins and then icons, and parses the match into a
 * drawable.
 */
#include "presets/ui/PresetArt.h"

namespace ZibPresetMenu
{
const char* getNamedResource (const char* name, int& size)
{
    if (const auto* entry = PresetArt::skins.find (name))
    {
        size = entry->size;
        return entry->data;
    }

    size = 0;
    return nullptr;
}

std::unique_ptr<juce::Drawable> PresetArt::createDrawable (const char* name)
{
    const auto* entry = skins.find (name);

    // Skins are searched first, so a name found in both tables yields the skin.
    if (entry == nullptr)
        entry = icons.find (name);

    if (entry == nullptr)
        return {};

    if (const auto svg = juce::parseXML (juce::String::fromUTF8 (entry->data, entry->size)))
        return juce::Drawable::createFromSVG (*svg);

    return {};
}
} // namespace ZibPresetMenu
