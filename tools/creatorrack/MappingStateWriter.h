#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
class MacroParameter;
}

namespace Tessavon::CreatorRack
{
/** Writes the mapping state of the processor's parameters into the target's "PARAMS" child (made
    when missing): "macroName_N" for every macro, and for each assignment of a macro to one of the
    processor's parameters, in macro order, that parameter's "PARAM" (found by "paramId", else
    appended) with "macroParameter" and the assignment's own properties. */
void writeParameterMappingState (juce::ValueTree& target, juce::AudioProcessor& processor,
                                 const juce::Array<MacroParameter*>& macros);
} // namespace Tessavon::CreatorRack
