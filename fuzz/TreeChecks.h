#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Fuzz
{
/** Writes the tree in JUCE's binary form and requires the binary check to accept it again, so that
    what a reader accepted can be saved and loaded; then touches every name and value as text. */
void requireTreeSurvivesSaving (const juce::ValueTree& tree);

/** The tree's binary form. */
juce::MemoryBlock toBinary (const juce::ValueTree& tree);
} // namespace Tessavon::Fuzz
