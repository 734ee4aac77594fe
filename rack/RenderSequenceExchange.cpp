#include "rack/RenderSequenceExchange.h"

#include <utility>

namespace Tessavon
{
RenderSequenceExchange::RenderSequenceExchange()
{
    startTimer (500);
}

RenderSequenceExchange::~RenderSequenceExchange()
{
    stopTimer();
    audioThreadState.reset();
    mainThreadState.reset();
}

void RenderSequenceExchange::set (std::unique_ptr<RenderSequence> sequence)
{
    // Freed once the lock is free again: the last reference to a removed node may go with it,
    // and the audio thread, which only tries the lock, would keep its old sequence meanwhile
    // (or render silence while it has none yet).
    std::unique_ptr<RenderSequence> replaced;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        replaced = std::exchange (mainThreadState, std::move (sequence));
        isNew = true;
    }
}

void RenderSequenceExchange::clear()
{
    std::unique_ptr<RenderSequence> waiting, inUse;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        waiting = std::move (mainThreadState);
        inUse = std::move (audioThreadState);
        isNew = false;
    }
}

void RenderSequenceExchange::updateAudioThreadState()
{
    // Most blocks find nothing new: those take no lock.
    if (!isNew.load (std::memory_order_acquire))
        return;

    const juce::SpinLock::ScopedTryLockType sl (lock);

    if (sl.isLocked() && isNew)
    {
        std::swap (mainThreadState, audioThreadState);
        isNew = false;
    }
}

void RenderSequenceExchange::timerCallback()
{
    std::unique_ptr<RenderSequence> retired;

    {
        const juce::SpinLock::ScopedLockType sl (lock);

        if (!isNew)
            retired = std::move (mainThreadState);
    }
}
} // namespace Tessavon
