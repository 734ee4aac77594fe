#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QZ
{
/** Something a side-chain input can read: a send's published block or the host's side-chain bus.

    The writer fills the buffer on the thread that processes it; readers hold a weak reference
    and read it later in the same block without the lock (its shape changes only while nothing
    renders). The lock guards the name and identity, which with the destruction belong to the
    message thread; the audio thread never takes it. */
class SidechainSource
{
public:
    SidechainSource() = default;

    /** Waits for a reader that holds the lock, then clears every weak reference. */
    virtual ~SidechainSource();

    /** The name that menus show; empty here. Read under the lock. */
    virtual juce::String getSourceName() const;

    /** The identity that side-chain inputs select; null here. Read under the lock. */
    virtual juce::Uuid getSourceId() const;

    juce::CriticalSection& getLock() const noexcept { return lock; }
    const juce::AudioBuffer<double>& getBuffer() const noexcept { return buffer; }

protected:
    mutable juce::CriticalSection lock;
    juce::AudioBuffer<double> buffer;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (SidechainSource)
    JUCE_DECLARE_NON_COPYABLE (SidechainSource)
};
} // namespace QZ
