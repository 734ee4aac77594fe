#pragma once

#include "presets/Config.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
/** A copy of the creator rack tree compiled into the plug-in, made once per process on first
    use. Instances read their starting rack from it. */
const juce::MemoryBlock& getEmbeddedRackTreeBlock();

/** The creator rack tree read from that block once per process on first use (through the
    binary tree checks), never changed: an instance starts from a copy that shares nothing with it
    (copyEmbeddedRackTree). */
const juce::ValueTree& getEmbeddedRackTree();

/** A copy of the embedded rack tree that shares no node and no array with it. */
juce::ValueTree copyEmbeddedRackTree();

/** The creator preset manager's configuration, built once per process on first use: enabled
    when the product asks for the creator preset menu, with the factory preset archive of the
    rack tree's "CreatorPresetManager" when it carries one. The archive's bytes live as long as
    the process. */
const ZibPresetMenu::Config& getCreatorPresetConfig();
} // namespace Tessavon
