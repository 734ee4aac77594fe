#pragma once

#include "parameters/MappableNonModuleParameterBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** A host-style parameter of the rack or a row (not of a module) that macros and automation
    slots can drive; the base of the row and oversampling parameters. */
class MappableNonModuleParameter : public juce::RangedAudioParameter, public MappableNonModuleParameterBase
{
public:
    MappableNonModuleParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                const juce::AudioProcessorParameterWithIDAttributes& attributes = {});
    ~MappableNonModuleParameter() override;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MappableNonModuleParameter)
};
} // namespace Tessavon::FxRack
