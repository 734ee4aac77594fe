#pragma once

#include "presets/Config.h"

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** A copy of the creator rack tree compiled into the plug-in, made once per process on first
    use. Instances read their starting rack from it. */
const juce::MemoryBlock& getEmbeddedRackTreeBlock();

/** The creator preset manager's configuration, built once per process on first use: enabled
    when the product asks for the creator preset menu, with the factory preset archive of the
    rack tree's "CreatorPresetManager" when it carries one. The archive's bytes live as long as
    the process. */
const ZibPresetMenu::Config& getCreatorPresetConfig();
} // namespace Tessavon
