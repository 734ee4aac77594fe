#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon
{
/** Sizes the destination to the source's channels and samples (keeping its storage when large
    enough), marks it not clear and converts every sample of every channel whose two pointers are
    set. Shared by the float entry points of sends and module nodes. */
void convertFloatToDoubleBuffer (const juce::AudioBuffer<float>& source, juce::AudioBuffer<double>& destination);
void convertDoubleToFloatBuffer (const juce::AudioBuffer<double>& source, juce::AudioBuffer<float>& destination);
} // namespace Tessavon
