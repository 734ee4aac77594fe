#include "rack/RenderSequenceExchange.h"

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
    const juce::SpinLock::ScopedLockType sl (lock);
    mainThreadState = std::move (sequence);
    isNew = true;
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
    const juce::SpinLock::ScopedTryLockType sl (lock);

    if (sl.isLocked() && isNew)
    {
        std::swap (mainThreadState, audioThreadState);
        isNew = false;
    }
}

void RenderSequenceExchange::timerCallback()
{
    const juce::SpinLock::ScopedLockType sl (lock);

    if (!isNew)
        mainThreadState.reset();
}
} // namespace Tessavon
