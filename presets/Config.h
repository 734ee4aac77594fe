#pragma once

#include <juce_core/juce_core.h>

namespace ZibPresetMenu
{
/** Construction options of a preset manager. */
struct Config
{
    /** Read by the owner, which creates the manager only when this is set. */
    bool enabled = false;

    /** A zip archive of factory presets in memory; used when set and its size is above 0. */
    const void* factoryPresetsZip = nullptr;
    int factoryPresetsZipSize = 0;

    /** Kept by the manager when its constructor is given no label. */
    juce::String label;

    /** Full path of the preset folder; empty for the default folder. */
    juce::String presetsFolder;

    /** File extension including the dot; empty to derive it from the brand. */
    juce::String presetExtension;

    /** When false, a preset read from XML is rewritten in binary right after loading. */
    bool keepXmlPresets = false;
};
} // namespace ZibPresetMenu
