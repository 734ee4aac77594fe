#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::Pellomir
{
/** The entries of a list parameter (a choice parameter or a list macro): one per step, entry i
    standing for the normalised value i / (steps - 1). */
struct ListEntries
{
    /** The normalised value entry i stands for; 0 below two steps. */
    static float getEntryValue (int entry, int steps) { return steps < 2 ? 0.0f : (float) entry / (float) (steps - 1); }

    /** The entry of the given number whose value is nearest to a normalised value, as a list item
        selects it: the whole number nearest to (entries - 1) * value, limited to the entries. */
    static int getNearestEntry (float normalisedValue, int entries)
    {
        return juce::jlimit (0, juce::jmax (0, entries - 1),
                             juce::roundToInt ((float) (entries - 1) * normalisedValue));
    }

    /** The entry a normalised value selects on a list button: the whole number nearest to its
        denormalised value. */
    static int getSelectedEntry (const juce::RangedAudioParameter& parameter, float normalisedValue)
    {
        return juce::roundToInt (parameter.convertFrom0to1 (normalisedValue));
    }
};
} // namespace Tessavon::Pellomir
