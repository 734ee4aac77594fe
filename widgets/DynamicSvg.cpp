/*
 * Turns SVG text into a drawable whose colour references can be swapped later. parseReferences
 * records each distinct reference with its fallback colour and its index in keyIndex.
 * buildDrawable writes every key's current colour into a copy of the text as "#rrggbbaa" and
 * parses the result. setDynamicColour, also reached from a ColourSelector's change message,
 * replaces one entry by key, rebuilds the drawable and tells listeners.
 */
#include "widgets/DynamicSvg.h"

#include <cstring>

namespace Tessavon
{
namespace
{
constexpr auto referencePrefix = "var(--dynamic-color-";

juce::String textOf (const void* data, size_t sizeInBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    // Null data gives empty text.
    if (bytes == nullptr)
        return {};

    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, sizeInBytes));
    return juce::String::fromUTF8 (bytes, (int) (end != nullptr ? (size_t) (end - bytes) : sizeInBytes));
}

/** "#RRGGBBAA" (upper case not needed) read as ARGB; fewer than three digits are read as they are. */
juce::Colour colourFromFallback (const juce::String& fallback)
{
    auto hex =
        fallback.upToFirstOccurrenceOf (")", false, false).fromFirstOccurrenceOf ("#", false, false).toUpperCase();

    // The last two digits (alpha) move to the front, so "FF000080" becomes "80FF0000", which is
    // read as ARGB.
    if (hex.length() >= 3)
        hex = hex.getLastCharacters (2) + hex.dropLastCharacters (2);

    return juce::Colour ((juce::uint32) hex.getHexValue32());
}

juce::String rgbaText (juce::Colour colour)
{
    // Lower-case hex with two digits per channel and alpha last, so 0x80FF0000 gives "#ff000080".
    const auto byte = [] (juce::uint8 value) { return juce::String::toHexString ((int) value).paddedLeft ('0', 2); };
    return "#" + byte (colour.getRed()) + byte (colour.getGreen()) + byte (colour.getBlue()) + byte (colour.getAlpha());
}
} // namespace

DynamicSvg::DynamicSvg (const void* svgData, size_t sizeInBytes)
    : svgText (textOf (svgData, sizeInBytes))
{
    parseReferences();
    buildDrawable();
}

DynamicSvg::~DynamicSvg() = default;

void DynamicSvg::parseReferences()
{
    auto rest = svgText;

    while (rest.contains (referencePrefix))
    {
        // For "var(--dynamic-color-bg, #FF000080)" the key is that whole reference, the name is
        // "bg", and rest then starts at " #FF000080)".
        const auto key =
            rest.fromFirstOccurrenceOf (referencePrefix, true, false).upToFirstOccurrenceOf (")", true, false);
        rest = rest.fromFirstOccurrenceOf (referencePrefix, false, false);
        const auto name = rest.upToFirstOccurrenceOf (",", false, false);
        rest = rest.fromFirstOccurrenceOf (",", false, false);

        // A repeated key keeps the name and fallback of its first appearance.
        if (keyIndex.count (key) == 0)
        {
            keyIndex[key] = dynamicColours.size();
            dynamicColours.add ({name, colourFromFallback (rest), key});
        }
    }
}

void DynamicSvg::buildDrawable()
{
    auto text = svgText;

    for (const auto& entry : dynamicColours)
        text = text.replace (entry.key, rgbaText (entry.colour));

    const auto bytes = text.toUTF8();
    // sizeInBytes counts the terminating zero, which is left out here.
    drawable = juce::Drawable::createFromImageData (bytes.getAddress(), bytes.sizeInBytes() - 1);
}

void DynamicSvg::setDynamicColour (const DynamicColour& colour)
{
    const auto found = keyIndex.find (colour.key);

    if (found == keyIndex.end())
        return;

    // The entry at the key's index is replaced as a whole, name included.
    dynamicColours.setUnchecked (found->second, colour);
    buildDrawable();
    listeners.call ([this, &colour] (Listener& l) { l.dynamicColourChanged (*this, colour); });
}

void DynamicSvg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // getCurrentColour is opaque unless the selector shows an alpha channel.
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (source))
        setDynamicColour ({selector->getName(), selector->getCurrentColour(), selector->getComponentID()});
}
} // namespace Tessavon
