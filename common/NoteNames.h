#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** The 72 pitch-class names: six forms of twelve names, each run in pitch order from C
    ("C#", "Db", "c#", "db", "DB", "dB" and so on). An entry's position modulo 12 is its
    pitch class. */
const juce::StringArray& noteNames();

/** The pitch class (C = 0 .. B = 11) of the letter part of a note name, by the first entry of
    noteNames() equal to it (case-sensitive); -1 when no entry holds it. */
int findPitchClass (const juce::String& letterPart);
} // namespace Tessavon
