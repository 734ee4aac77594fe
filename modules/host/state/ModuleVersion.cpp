/*
 * Splits display names into a name and a version suffix, and decides whether a module type is
 * outdated because an enabled type in the same category has the same name with a higher version.
 * The typeId overload feeds the parallel lists from ModuleTypes into the list-based overload.
 */
#include "modules/host/state/ModuleVersion.h"

#include "common/ModuleTypeVocabulary.h"

#include <limits>

namespace Tessavon::FxRack
{
NameAndVersion parseNameAndVersion (const juce::String& displayName)
{
    // Every rejection returns the whole display name with version 1.
    const NameAndVersion whole{displayName, 1};
    const auto blank = displayName.lastIndexOfChar (' ');

    if (blank < 0)
        return whole;

    const auto suffix = displayName.substring (blank + 1);

    // A "V" alone, or a suffix starting with any other letter, is not a version: "Limiter V" stays
    // whole.
    if (suffix.length() < 2 || (suffix[0] != 'V' && suffix[0] != 'v'))
        return whole;

    auto value = 0;

    for (auto digits = suffix.getCharPointer() + 1; !digits.isEmpty(); ++digits)
    {
        const auto c = *digits;

        // Any character other than an ASCII digit, non-ASCII characters included, keeps the name
        // whole.
        if (c > 255 || c < '0' || c > '9')
            return whole;

        // Saturates instead of overflowing: once the value passes (max - 9) / 10, each further
        // digit pins it at the int maximum.
        value = value > (std::numeric_limits<int>::max() - 9) / 10 ? std::numeric_limits<int>::max()
                                                                   : value * 10 + (int) (c - '0');
    }

    // "V0" and "V00" give 0, so those names stay whole.
    if (value < 1)
        return whole;

    return {displayName.substring (0, blank), value};
}

bool hasNewerVersion (int index, const juce::StringArray& displayNames, const juce::StringArray& categories,
                      const juce::Array<bool>& enabled)
{
    if (!juce::isPositiveAndBelow (index, displayNames.size()))
        return false;

    const auto own = parseNameAndVersion (displayNames[index]);
    // best starts at 1, so names without a version never count as newer than version 1.
    auto best = 1;

    for (int i = 0; i < displayNames.size(); ++i)
    {
        // juce::Array gives false past its end, so an entry beyond the enabled list counts as
        // disabled.
        if (!enabled[i] || categories[i] != categories[index])
            continue;

        if (const auto other = parseNameAndVersion (displayNames[i]); other.name == own.name)
            best = juce::jmax (best, other.version);
    }

    // For example, "Limiter" (version 1) with an enabled "Limiter V2" in the same category gives
    // true.
    return own.version < best;
}

bool hasNewerVersion (const juce::String& typeId)
{
    // An index outside the lists fails the bounds check above and gives false.
    return hasNewerVersion (ModuleTypes::typeIdToIndex (typeId), ModuleTypes::moduleDisplayNames(),
                            ModuleTypes::moduleCategories(), ModuleTypes::moduleListedFlags());
}
} // namespace Tessavon::FxRack
