#include "modules/host/oversampling/OversamplingProcessor.h"

#include "modules/dsp/NonFiniteAudio.h"

#include <cmath>

namespace QZ
{
namespace
{
juce::dsp::Oversampling<double>::FilterType filterOf (int type) noexcept
{
    return type == 0 ? juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple
                     : juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR;
}
} // namespace

OversamplingProcessor::OversamplingProcessor (int channels, int stages, int type)
    : numChannels (juce::jlimit (1, maxViewChannels, channels))
    , stageCount (juce::jlimit (0, maxStageCount, stages))
    , filterType (type == 0 ? 0 : 1)
    , oversampling ((size_t) numChannels, (size_t) stageCount, filterOf (filterType), true, true)
{
}

OversamplingProcessor::~OversamplingProcessor() = default;

void OversamplingProcessor::initialise (int maximumBlockSize)
{
    blockSize = juce::jmax (1, maximumBlockSize);
    oversampling.initProcessing ((size_t) blockSize);
    oversampledMidi.ensureSize ((size_t) midiCapacityBytes);
}

int OversamplingProcessor::getOversamplerLatency() const noexcept
{
    // Whole with integer latency on; the tolerance keeps rounding noise from adding a sample.
    return (int) std::ceil (oversampling.getLatencyInSamples() - 1.0e-6);
}

int OversamplingProcessor::computeLatencySamples()
{
    return getProcessorLatency ((double) getFactor()) + getOversamplerLatency();
}

bool OversamplingProcessor::refreshLatency()
{
    const auto latency = computeLatencySamples();
    return latencySamples.exchange (latency) != latency;
}

void OversamplingProcessor::process (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                                     const juce::MidiBuffer& midi) noexcept
{
    const auto numSamples = juce::jmin (input.getNumSamples(), output.getNumSamples());

    if (blockSize < 1)
    {
        output.clear();
        return;
    }

    for (int start = 0; start < numSamples; start += blockSize)
        processChunk (input, output, start, juce::jmin (blockSize, numSamples - start), midi);
}

void OversamplingProcessor::processChunk (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                                          int start, int numSamples, const juce::MidiBuffer& midi) noexcept
{
    const auto channels = juce::jmin (numChannels, input.getNumChannels(), output.getNumChannels());
    const auto factor = getFactor();

    // The re-timed copy stays within the storage reserved at build time.
    oversampledMidi.clear();

    for (const auto metadata : midi)
    {
        if (metadata.samplePosition < start || metadata.samplePosition >= start + numSamples)
            continue;

        const auto needed =
            oversampledMidi.data.size() + (int) sizeof (juce::int32) + (int) sizeof (juce::uint16) + metadata.numBytes;

        if (needed <= midiCapacityBytes)
            oversampledMidi.addEvent (metadata.data, metadata.numBytes, (metadata.samplePosition - start) * factor);
    }

    // Fewer than 32 channels: the views below keep their pointers in place and allocate nothing.
    double* channelPointers[maxViewChannels] = {};

    // A single pass-through stage only copies in and out: the inner processing runs on the
    // output itself. With fewer channels than the stage holds, the stage's own buffer is used.
    if (stageCount == 0 && channels == numChannels)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* source = input.getReadPointer (ch, start);
            channelPointers[ch] = output.getWritePointer (ch, start);

            if (channelPointers[ch] != source)
                juce::FloatVectorOperations::copy (channelPointers[ch], source, numSamples);
        }

        juce::AudioBuffer<double> inPlace (channelPointers, channels, numSamples);
        processOversampled (inPlace, oversampledMidi);
        return;
    }

    const double* chunkInput[maxViewChannels] = {};

    for (int ch = 0; ch < channels; ++ch)
        chunkInput[ch] = input.getReadPointer (ch, start);

    const auto firstOutOfRange = Tessavon::CppFx::findFirstOutOfRange (chunkInput, channels, numSamples);

    const juce::dsp::AudioBlock<const double> in (input.getArrayOfReadPointers(), (size_t) channels, (size_t) start,
                                                  (size_t) numSamples);
    auto up = oversampling.processSamplesUp (in);

    const auto upChannels = juce::jmin ((int) up.getNumChannels(), maxViewChannels);

    for (int ch = 0; ch < upChannels; ++ch)
        channelPointers[ch] = up.getChannelPointer ((size_t) ch);

    juce::AudioBuffer<double> oversampled (channelPointers, upChannels, (int) up.getNumSamples());
    processOversampled (oversampled, oversampledMidi);

    juce::dsp::AudioBlock<double> out (output.getArrayOfWritePointers(), (size_t) channels, (size_t) start,
                                       (size_t) numSamples);
    oversampling.processSamplesDown (out);

    // Input that no signal holds would ring out of the half-band filters for long after: they start
    // over, as the processing inside does, and the chunk is silent from there.
    if (firstOutOfRange < numSamples)
    {
        oversampling.reset();
        out.getSubBlock ((size_t) firstOutOfRange).clear();
    }
}
} // namespace QZ
