#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** The send that a send module's node publishes its blocks through. */
class NodeSend
{
public:
    virtual ~NodeSend() = default;

    virtual void prepareToPlay (double sampleRate, int maximumBlockSize) = 0;
    virtual void releaseResources() = 0;

    /** Publishes the module's block. */
    virtual void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) = 0;

    /** Set while the sending node has settled into bypass; readers fade the send out. */
    virtual void setInactive (bool isInactive) noexcept = 0;

    /** The send's own saved state, kept inside the node's state. */
    virtual void getState (juce::MemoryBlock& destination) const {}
    virtual void setState (const void* data, int size) {}
};
} // namespace Tessavon::FxRack
