#pragma once

#include "modules/dsp/ModuleRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** Turns what a host's play head reports into the transport record a module is run with. */
class TransportInfoReader
{
public:
    TransportInfoReader() = delete;

    /** Fills the record from the play head; defaults where the host gives nothing. */
    static void read (CppFx::TransportInfo& record, juce::AudioPlayHead* playHead);
};
} // namespace Tessavon::FxRack
