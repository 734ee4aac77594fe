#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
/** The listener a macro registers on each parameter it drives; it reacts to nothing. */
class MacroAssignableParameterListener : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}
};
} // namespace Tessavon
