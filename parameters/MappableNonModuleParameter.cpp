/*
 * Forwards the id, name and attributes to RangedAudioParameter. The destructor clears this class's
 * weak-reference master, so weak references to the parameter read null from its destruction on.
 */
#include "parameters/MappableNonModuleParameter.h"

namespace Tessavon::FxRack
{
MappableNonModuleParameter::MappableNonModuleParameter (const juce::ParameterID& parameterId,
                                                        const juce::String& parameterName,
                                                        const juce::AudioProcessorParameterWithIDAttributes& attributes)
    : juce::RangedAudioParameter (parameterId, parameterName, attributes)
{
}

MappableNonModuleParameter::~MappableNonModuleParameter()
{
    masterReference.clear();
}
} // namespace Tessavon::FxRack
