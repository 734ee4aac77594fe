#include "presets/ui/PresetArt.h"

#include <cstdint>
#include <cstring>

namespace ZibPresetMenu
{
namespace
{
std::int32_t hashName (const char* name) noexcept
{
    std::uint32_t h = 0;

    for (auto* c = name; *c != 0; ++c)
        h = 31u * h + (std::uint32_t) (std::int32_t) (signed char) *c;

    return (std::int32_t) h;
}

const Tessavon::EmbeddedSvg* findIn (const Tessavon::EmbeddedSvgTable& table, const char* name) noexcept
{
    if (name == nullptr || *name == 0)
        return nullptr;

    const auto hash = hashName (name);

    // The hash picks the candidates; only an exact name is an answer.
    for (const auto& entry : table)
        if (hashName (entry.name) == hash && std::strcmp (entry.name, name) == 0)
            return &entry;

    return nullptr;
}
} // namespace

const char* getNamedResource (const char* name, int& size)
{
    if (const auto* entry = findIn (PresetArt::skins, name))
    {
        size = entry->size;
        return entry->data;
    }

    size = 0;
    return nullptr;
}

std::unique_ptr<juce::Drawable> PresetArt::createDrawable (const char* name)
{
    const auto* entry = findIn (skins, name);

    if (entry == nullptr)
        entry = findIn (icons, name);

    if (entry == nullptr)
        return {};

    if (const auto svg = juce::parseXML (juce::String::fromUTF8 (entry->data, entry->size)))
        return juce::Drawable::createFromSVG (*svg);

    return {};
}
} // namespace ZibPresetMenu
