#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QZ
{
/** Something a side-chain input can read: a send's published block or the host's side-chain bus.

    The writer fills the buffer on the thread that processes it; readers hold a
    juce::WeakReference to the source, take the lock around reading the buffer's shape and the
    name and identity, and copy the samples later in the same block. The name, the identity and
    the destruction belong to the message thread. */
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
