#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
/** A host automation slot: a host parameter that forwards its value to at most one module
    parameter, on which it listens. The product makes no slot; the type lets the mapping code
    detach one and lets a module editor's randomiser skip one. */
class MappableParameter : public juce::RangedAudioParameter, public juce::AudioProcessorParameter::Listener
{
public:
    using juce::RangedAudioParameter::RangedAudioParameter;

    /** The module parameter the slot forwards to, or null. */
    virtual juce::RangedAudioParameter* getMappedParameter() const = 0;

    /** Stops forwarding to the mapped parameter and stops listening to it. */
    virtual void detachFromMappedParameter() = 0;
};
} // namespace Tessavon
