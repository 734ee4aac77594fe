#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ZibPresetMenu
{
/** The bytes of a preset file read as a tree. */
class PresetData
{
public:
    /** The tree of a preset file's bytes: XML when they are a plain XML document, otherwise a
        checked binary value tree; invalid for anything else, and for more than `maxBytes`. */
    static juce::ValueTree read (const juce::MemoryBlock& data, bool& wasXml);

    static const size_t maxBytes;
};
} // namespace ZibPresetMenu
