/*
 * Converts an audio buffer between float and double sample types through one template, resizing
 * the destination to the source's shape first.
 */
#include "modules/host/node/BufferConversion.h"

namespace Tessavon
{
namespace
{
template <typename Source, typename Destination>
void convert (const juce::AudioBuffer<Source>& source, juce::AudioBuffer<Destination>& destination)
{
    const auto numChannels = source.getNumChannels();
    const auto numSamples = source.getNumSamples();
    // Keeps existing storage when it is big enough; old contents are not kept and not cleared,
    // because each channel that has both pointers is overwritten below.
    destination.setSize (numChannels, numSamples, false, false, true);
    destination.setNotClear();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = source.getReadPointer (ch);
        auto* out = destination.getWritePointer (ch);

        // A channel without a read or write pointer is skipped and its destination samples are
        // left untouched.
        if (in == nullptr || out == nullptr)
            continue;

        for (int i = 0; i < numSamples; ++i)
            out[i] = (Destination) in[i];
    }
}
} // namespace

void convertFloatToDoubleBuffer (const juce::AudioBuffer<float>& source, juce::AudioBuffer<double>& destination)
{
    convert (source, destination);
}

void convertDoubleToFloatBuffer (const juce::AudioBuffer<double>& source, juce::AudioBuffer<float>& destination)
{
    convert (source, destination);
}
} // namespace Tessavon
