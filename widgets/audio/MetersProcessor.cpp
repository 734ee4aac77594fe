/*
 * Keeps the listener list behind a spin lock. Setters and list changes take the lock outright,
 * while the audio-thread push only tries it and skips the block when the lock is busy.
 */
#include "widgets/audio/MetersProcessor.h"

#include <algorithm>

namespace QZ::Meters
{
Processor::~Processor()
{
    // Cleared first so that displays holding weak references see null from here on.
    masterReference.clear();
}

void Processor::setNumChannels (int newNumChannels)
{
    numChannels = newNumChannels;

    // Runs outside the lock and before any listener hears of the change.
    if (onNumChannelsChanged != nullptr)
        onNumChannelsChanged (newNumChannels);

    const juce::SpinLock::ScopedLockType lock (listenerLock);

    for (auto* listener : listeners)
        listener->numChannelsChanged (newNumChannels);
}

void Processor::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    const juce::SpinLock::ScopedLockType lock (listenerLock);

    // A listener already in the list is not added a second time.
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Processor::removeListener (Listener* listener)
{
    const juce::SpinLock::ScopedLockType lock (listenerLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Processor::pushBlockToListeners (const juce::AudioBuffer<double>& block) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (listenerLock);

    // Never waits on the audio thread: a busy lock means this block reaches no meter.
    if (!lock.isLocked())
        return;

    for (auto* listener : listeners)
        listener->newBlock (block);
}
} // namespace QZ::Meters
