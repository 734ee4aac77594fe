#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** Makes the sample-delay module of that node hold delays up to `samples` before a longer delay
    is set on it, so that the delay takes effect at once instead of at the next prepare. Nothing
    for other nodes. Off the audio thread: allocates. */
void reserveSampleDelayLines (juce::AudioProcessor* node, int samples);
} // namespace Tessavon::FxRack
