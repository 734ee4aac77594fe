#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon
{
/** A job that a worker thread runs: renders the block last described by setBlock and then
    signals its completion. */
class ProcessingOpBase
{
public:
    virtual ~ProcessingOpBase() = default;

    virtual void run() = 0;
    virtual void setBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer* midi, float* const* channels) = 0;
    virtual void setBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer* midi, double* const* channels) = 0;
};
} // namespace Tessavon
