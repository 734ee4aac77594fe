/*
 * Passes one source's prepare calls and audio blocks to its registered listeners under a spin
 * lock, and tells them and the deletion checkers when the source goes. The name has a lock of its
 * own.
 */
#include "canvas/state/QuenbryPlotSource.h"

namespace Tessavon::Pellomir
{
QuenbryPlotSource::~QuenbryPlotSource()
{
    // Listeners that aboutToBeDestroyed already told are not told again, because it emptied the
    // list.
    tellListenersAndCheckers();
    masterReference.clear();
}

void QuenbryPlotSource::aboutToBeDestroyed()
{
    tellListenersAndCheckers();
}

void QuenbryPlotSource::tellListenersAndCheckers()
{
    {
        const juce::SpinLock::ScopedLockType sl (listenerLock);

        for (auto* listener : listeners)
            if (listener != nullptr)
                listener->plotSourceDeleted (*this);

        listeners.clearQuick();
    }

    notifyDeletionCheckers();
}

void QuenbryPlotSource::prepare (double newSampleRate, int newBlockSize)
{
    // The values are stored before the listeners are called, so a listener that reads
    // getSampleRate or getBlockSize in prepare sees the new values.
    sampleRate.store (newSampleRate);
    blockSize.store (newBlockSize);

    const juce::SpinLock::ScopedLockType sl (listenerLock);

    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->prepare (*this, newSampleRate, newBlockSize);
}

void QuenbryPlotSource::pushBlock (const juce::AudioBuffer<double>& block)
{
    const juce::SpinLock::ScopedTryLockType sl (listenerLock);

    // While a listener is being added or removed, the block is dropped and the audio thread does
    // not wait.
    if (!sl.isLocked())
        return;

    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->receiveBlock (*this, block);
}

void QuenbryPlotSource::setName (const juce::String& newName)
{
    // The new name is copied before the lock is taken, and the old name leaves in `replaced` after
    // the lock is released, so no string is allocated or freed under the spin lock.
    auto replaced = newName;

    {
        const juce::SpinLock::ScopedLockType sl (nameLock);
        std::swap (name, replaced);
    }
}

juce::String QuenbryPlotSource::getName() const
{
    const juce::SpinLock::ScopedLockType sl (nameLock);
    return name;
}

void QuenbryPlotSource::addListener (Listener* listener)
{
    const juce::SpinLock::ScopedLockType sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

int QuenbryPlotSource::getNumListeners() const
{
    const juce::SpinLock::ScopedLockType sl (listenerLock);
    return listeners.size();
}

void QuenbryPlotSource::removeListener (Listener* listener)
{
    const juce::SpinLock::ScopedLockType sl (listenerLock);
    listeners.removeFirstMatchingValue (listener);
}
} // namespace Tessavon::Pellomir
