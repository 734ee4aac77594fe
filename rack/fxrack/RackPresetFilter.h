#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Takes out of a rack preset tree what its modules do not keep in presets: under "FxRack", the
    n-th row node's "FxNodes" children are filtered, by position, with the n-th row's module nodes.
    Rows and modules the rack does not have are left as they are. Message thread. */
void filterRackPresetTree (const juce::Array<ProcessorRow*>& rows, juce::ValueTree& presetTree);
} // namespace Tessavon::FxRack
