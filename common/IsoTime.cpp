/*
 * Reshapes the text in three steps (strip trailing Zs, bring the seconds fraction to three digits,
 * append one Z) before juce::Time::fromISO8601 reads it.
 */
#include "common/IsoTime.h"

namespace Tessavon::Garrowin
{
juce::Time parseIsoTime (const juce::String& text)
{
    auto trimmed = text;

    while (trimmed.endsWithChar ('Z'))
        trimmed = trimmed.dropLastCharacters (1);

    if (trimmed.isEmpty())
        return {};

    const auto point = trimmed.lastIndexOfChar ('.');

    if (point >= 0)
    {
        const auto afterPoint = trimmed.substring (point + 1);
        const auto zoneStart = afterPoint.indexOfAnyOf ("+-");
        const auto fraction = zoneStart < 0 ? afterPoint : afterPoint.substring (0, zoneStart);
        const auto zone = zoneStart < 0 ? juce::String() : afterPoint.substring (zoneStart);
        // E.g. "10:00:05.1234+01:00" splits into fraction "1234" and zone "+01:00" and is rebuilt
        // as "10:00:05.123+01:00"; a fraction ".5" becomes ".500".
        trimmed = trimmed.substring (0, point) + "." + fraction.substring (0, 3).paddedRight ('0', 3) + zone;
    }

    return juce::Time::fromISO8601 (trimmed + "Z");
}
} // namespace Tessavon::Garrowin
