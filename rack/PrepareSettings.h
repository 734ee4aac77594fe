#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
/** The settings a render sequence is built for; a sequence is performed only while they equal
    the graph's requested settings. */
struct PrepareSettings
{
    juce::AudioProcessor::ProcessingPrecision precision = juce::AudioProcessor::singlePrecision;
    double sampleRate = 0.0;
    int blockSize = 0;
    bool nonRealtime = false;

    /** Field by field; sample rates compare as doubles, so NaN never matches. */
    bool operator== (const PrepareSettings& other) const noexcept
    {
        return precision == other.precision && sampleRate == other.sampleRate && blockSize == other.blockSize
               && nonRealtime == other.nonRealtime;
    }

    bool operator!= (const PrepareSettings& other) const noexcept { return !operator== (other); }
};
} // namespace Tessavon
