#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Fuzz
{
/** Writes the tree in JUCE's binary form and requires the binary check to accept it again, so that
    what a reader accepted can be saved and loaded; then touches every name and value as text. */
void requireTreeSurvivesSaving (const juce::ValueTree& tree);

/** Whether no number of the tree (properties, the items of lists and the states kept as blobs, at every depth) is NaN or
    infinite: what the plug-in writes must hold none. */
bool holdsOnlyFiniteNumbers (const juce::ValueTree& tree);

/** The tree's binary form. */
juce::MemoryBlock toBinary (const juce::ValueTree& tree);
} // namespace Tessavon::Fuzz
