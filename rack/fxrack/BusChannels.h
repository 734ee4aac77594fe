#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** The channels of the processor's first input or output bus; 0 when it has none. */
inline int busChannels (const juce::AudioProcessor& processor, bool isInput)
{
    const auto* bus = processor.getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}
} // namespace Tessavon::FxRack
