#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::FxRack
{
/** A module's display name split into its name and its version suffix ("Limiter V2"). */
struct NameAndVersion
{
    juce::String name;
    int version = 1;
};

/** The text before the last blank and the number of a "V" or "v" suffix of decimal digits that is
    at least 1; any other name is whole with version 1. */
NameAndVersion parseNameAndVersion (const juce::String& displayName);

/** True when an enabled entry of the lists, in the same category as the entry at `index`, has its
    name with a higher version. The lists run in parallel, one position per module type. */
bool hasNewerVersion (int index, const juce::StringArray& displayNames, const juce::StringArray& categories,
                      const juce::Array<bool>& enabled);

/** The same over the module registry; false for a type id the registry does not know. */
bool hasNewerVersion (const juce::String& typeId);
} // namespace Tessavon::FxRack
