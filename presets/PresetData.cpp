/*
 * Reads a preset file's bytes into a tree, trying XML first and falling back to the checked binary
 * reader, with one size cap for both.
 */
#include "presets/PresetData.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/XmlPresetGuard.h"

namespace ZibPresetMenu
{
const size_t PresetData::maxBytes = Tessavon::BinaryValueTreeGuard::maxBytes;

juce::ValueTree PresetData::read (const juce::MemoryBlock& data, bool& wasXml)
{
    // Cleared first so that every invalid result reports the data as not XML.
    wasXml = false;

    // Empty data and data over the binary reader's cap both give an invalid tree before either
    // parser runs.
    if (data.isEmpty() || data.getSize() > maxBytes)
        return {};

    if (auto xml = Tessavon::XmlPresetGuard::parse (data.getData(), data.getSize()))
    {
        wasXml = true;
        return juce::ValueTree::fromXml (*xml);
    }

    return Tessavon::BinaryValueTreeGuard::read (data);
}
} // namespace ZibPresetMenu
