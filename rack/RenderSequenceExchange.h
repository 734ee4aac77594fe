#pragma once

#include "rack/RenderSequence.h"

#include <atomic>

namespace Tessavon
{
/** Hands render sequences from the building thread to the audio thread. The audio thread only
    tries the lock; the sequence it retires is freed later by the timer on the message thread. */
class RenderSequenceExchange : private juce::Timer
{
public:
    RenderSequenceExchange();
    ~RenderSequenceExchange() override;

    /** Makes the sequence (which may be null) wait for the audio thread; a sequence that was
        still waiting, or one retired and not yet freed, is deleted here once the lock is free. */
    void set (std::unique_ptr<RenderSequence> sequence);

    /** Deletes every sequence it holds, the one in use included: only while no thread renders. */
    void clear();

    /** Audio thread: takes a waiting sequence when the lock is free. Never deletes. */
    void updateAudioThreadState();

    /** Audio thread: the sequence in use, or null. */
    RenderSequence* getAudioThreadState() const noexcept { return audioThreadState.get(); }

private:
    void timerCallback() override;

    juce::SpinLock lock;
    std::unique_ptr<RenderSequence> mainThreadState, audioThreadState;
    std::atomic<bool> isNew{false}; // written under the lock; read first without it

    JUCE_DECLARE_NON_COPYABLE (RenderSequenceExchange)
};
} // namespace Tessavon
