/*
 * Builds a table of 72 note-name spellings (six forms of twelve, each in pitch order from C) and
 * maps a spelling to its pitch class by its position modulo 12. The table is built once, on the
 * first call, and later calls share it.
 */
#include "common/NoteNames.h"

namespace Tessavon
{
const juce::StringArray& noteNames()
{
    static const juce::StringArray names = []
    {
        const char* const forms[][12] = {{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
                                         {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"},
                                         {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"},
                                         {"c", "db", "d", "eb", "e", "f", "gb", "g", "ab", "a", "bb", "b"},
                                         {"C", "DB", "D", "EB", "E", "F", "GB", "G", "AB", "A", "BB", "B"},
                                         {"c", "dB", "d", "eB", "e", "f", "gB", "g", "aB", "a", "bB", "b"}};

        juce::StringArray all;
        for (const auto& form : forms)
            for (const auto* name : form)
                all.add (name);
        return all;
    }();
    return names;
}

int findPitchClass (const juce::String& letterPart)
{
    const auto index = noteNames().indexOf (letterPart);
    // The first match wins, so "C" (position 0) and "c" (position 24) both give 0, and "Db"
    // (position 13) gives 13 % 12 = 1.
    return index < 0 ? -1 : index % 12;
}
} // namespace Tessavon
