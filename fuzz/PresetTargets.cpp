/*
 * Three fuzz targets each hand raw bytes to a reader (a preset file, an XML preset, host state)
 * and require that any tree it accepts saves to JUCE's binary form and reads back byte for byte.
 * An invalid tree passes that check without being tested.
 */
#include "common/BinaryValueTreeGuard.h"
#include "common/XmlPresetGuard.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "presets/PresetData.h"
#include "presets/Presets.h"

namespace Tessavon::Fuzz
{
void readPresetFile (const std::uint8_t* data, size_t size)
{
    auto wasXml = false;
    const auto tree = ZibPresetMenu::PresetData::read (juce::MemoryBlock (data, size), wasXml);

    // An XML preset is rewritten in binary after it loads: that file must load again.
    requireTreeSurvivesSaving (tree);
}

void readXmlPreset (const std::uint8_t* data, size_t size)
{
    const auto tree = XmlPresetGuard::readTree (data, size);
    requireTreeSurvivesSaving (tree);

    // Only an accepted tree gets the XML round trip as well.
    if (tree.isValid())
        require (XmlPresetGuard::readTree (tree.toXmlString()).isEquivalentTo (tree),
                 "an XML preset written out as XML reads back unchanged");
}

void readHostState (const std::uint8_t* data, size_t size)
{
    requireTreeSurvivesSaving (BinaryValueTreeGuard::read (data, size));
}
} // namespace Tessavon::Fuzz
