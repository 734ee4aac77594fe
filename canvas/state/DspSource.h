#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Tessavon::Pellomir
{
/** The audio side's face of a plot source: what the code that publishes audio holds, through a
    deletion checker that the source tells when it goes away.

    The checker list has its own spin lock; a source tells its checkers while holding it, so a
    checker that pushes under a lock of its own and clears its pointer under that lock never
    pushes into a source that is going. The channel count is an atomic; any thread. */
class DspSource
{
public:
    class DeletionChecker
    {
    public:
        virtual ~DeletionChecker() = default;

        /** The source is being destroyed; a checker holding it forgets it before returning. */
        virtual void dspSourceDeleted (DspSource* source) = 0;
    };

    DspSource() = default;
    virtual ~DspSource();

    virtual void setName (const juce::String& newName) = 0;
    virtual juce::String getName() const = 0;

    /** Audio thread: hands the block on unless the source is busy; never waits. */
    virtual void pushBlock (const juce::AudioBuffer<double>& block) = 0;

    /** Waits for the source, then prepares it. */
    virtual void prepare (double sampleRate, int blockSize) = 0;

    /** Adds the checker once, under the checker lock. */
    void addDeletionChecker (DeletionChecker* checker);
    void removeDeletionChecker (DeletionChecker* checker);

    /** Removes the checker unless the checker lock is taken; false, changing nothing, when it is.
        A checker that holds its own lock detaches this way: a source being destroyed holds the
        checker lock while it waits for that lock. */
    bool tryRemoveDeletionChecker (DeletionChecker* checker);

    int getNumChannels() const noexcept { return numChannels.load(); }
    void setNumChannels (int newNumChannels) noexcept { numChannels.store (newNumChannels); }

protected:
    /** Tells every checker, once, that the source goes; the most derived destructor calls it first. */
    void notifyDeletionCheckers();

private:
    juce::SpinLock checkerLock;
    juce::Array<DeletionChecker*> checkers;
    std::atomic<int> numChannels{2};

    JUCE_DECLARE_NON_COPYABLE (DspSource)
};
} // namespace Tessavon::Pellomir
