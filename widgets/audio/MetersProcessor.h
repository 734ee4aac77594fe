#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <vector>

namespace QZ::Meters
{
/** The audio-side source of a level meter: the code that processes audio owns one per metering
    point and hands it every block; displays register as listeners and reduce the blocks to
    levels.

    pushBlockToListeners runs on the audio thread and only tries the listener lock: a block that
    arrives while a listener is being added or removed, or channels are being announced, is
    dropped for the meters. setNumChannels, addListener and removeListener may run on any thread
    and spin while the lock is held. Displays hold weak references, so a processor may go first. */
class Processor
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void numChannelsChanged (int numChannels) = 0;
        virtual void newBlock (const juce::AudioBuffer<double>& block) = 0;
        virtual void newBlock (const juce::AudioBuffer<float>& block) = 0;
    };

    Processor() = default;
    ~Processor();

    /** Stores the count, calls onNumChannelsChanged, then tells every listener under the lock. */
    void setNumChannels (int numChannels);
    int getNumChannels() const noexcept { return numChannels.load(); }

    /** Adds a listener once; null is ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Audio thread: hands the block to every listener when the lock is free, else drops it.
        Never waits and allocates nothing. */
    void pushBlockToListeners (const juce::AudioBuffer<double>& block) noexcept;

    /** Optional: called with the new channel count before the listeners are told. */
    std::function<void (int)> onNumChannelsChanged;

private:
    std::vector<Listener*> listeners;
    juce::SpinLock listenerLock;
    std::atomic<int> numChannels{2};

    JUCE_DECLARE_WEAK_REFERENCEABLE (Processor)
    JUCE_DECLARE_NON_COPYABLE (Processor)
};
} // namespace QZ::Meters
