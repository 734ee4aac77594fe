#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** A level display that a module node feeds from its processing thread. */
class NodeMeter
{
public:
    virtual ~NodeMeter() = default;

    virtual void setNumChannels (int numChannels) = 0;
    virtual int getNumChannels() const = 0;

    /** Hands the block to the display when its lock is free, else skips it; never waits. */
    virtual void tryPushBlock (const juce::AudioBuffer<double>& block) = 0;
};
} // namespace Tessavon::FxRack
