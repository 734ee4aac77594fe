#pragma once

#include "canvas/state/DspSource.h"
#include "design/state/MagicPlotSource.h"

#include <atomic>

namespace Tessavon::Pellomir
{
/** The base of the plot sources that the audio side publishes in the design state: the design
    framework sees a Mavrel::MagicPlotSource, the audio side a DspSource. Every pushed block goes
    at once to the listeners, on the pushing thread, without a copy.

    Threads: pushBlock on the audio thread, which only tries the listener lock; listeners are added
    and removed on the message thread; prepare on the thread that prepares; the name and the
    numbers may be read from any thread. */
class QuenbryPlotSource : public Mavrel::MagicPlotSource, public DspSource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the pushing thread while the source's listener lock is held. */
        virtual void receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block) = 0;
        virtual void prepare (QuenbryPlotSource& source, double sampleRate, int blockSize) {}
        virtual void plotSourceDeleted (QuenbryPlotSource& source) {}
    };

    QuenbryPlotSource() = default;

    /** Tells the listeners, then the deletion checkers, that the source goes, unless
        aboutToBeDestroyed has; then empties every weak reference to it. */
    ~QuenbryPlotSource() override;

    /** Tells the listeners, then the deletion checkers, once: after it no checker pushes into the
        source, so that its destruction races with no push. */
    void aboutToBeDestroyed() override;

    void pushSamples (const juce::AudioBuffer<float>&) override {}
    void createPlotPaths (juce::Path&, juce::Path&, juce::Rectangle<float>) override {}

    void prepare (double sampleRate, int blockSize) override;
    void pushBlock (const juce::AudioBuffer<double>& block) override;
    void setName (const juce::String& newName) override;
    juce::String getName() const override;

    /** Adds the listener once; message thread. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** How many listeners the source calls; waits for the listener lock. */
    int getNumListeners() const;

    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }

private:
    void tellListenersAndCheckers();

    mutable juce::SpinLock listenerLock;
    juce::Array<Listener*> listeners;
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};
    mutable juce::SpinLock nameLock;
    juce::String name;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuenbryPlotSource)
    JUCE_DECLARE_NON_COPYABLE (QuenbryPlotSource)
};
} // namespace Tessavon::Pellomir
