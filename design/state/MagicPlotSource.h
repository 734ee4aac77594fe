#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

namespace Mavrel
{
/** The face of a plot source that the GUI state and the design framework see: a source of audio
    published by the processing side, prepared with the rate and block size of the processor and
    optionally offering background work for the GUI state's visualiser thread.

    The active flag and the data counter may be read and written from any thread. */
class MagicPlotSource
{
public:
    MagicPlotSource() = default;
    virtual ~MagicPlotSource() = default;

    /** Takes samples that a processor hands over directly (framework plots only). */
    virtual void pushSamples (const juce::AudioBuffer<float>& buffer) = 0;

    /** Fills the outline and the filled shape of the plot for the given bounds (framework plots only). */
    virtual void createPlotPaths (juce::Path& outline, juce::Path& filled, juce::Rectangle<float> bounds) = 0;

    /** Called when the source is registered and whenever the processor is prepared. */
    virtual void prepare (double sampleRate, int blockSize) = 0;

    virtual bool isActive() const { return active.load(); }
    virtual void setActive (bool shouldBeActive) { active.store (shouldBeActive); }

    /** Called by the GUI state's registry before it destroys a source it owns, while the source
        is still whole: a source fed from other threads lets them go here. */
    virtual void aboutToBeDestroyed() {}

    /** Work for the visualiser thread, or null when the source has none. */
    virtual juce::TimeSliceClient* getBackgroundJob() { return nullptr; }

    /** How often new data arrived; plot displays compare it with the count they last drew. */
    uint64_t getDataCounter() const noexcept { return dataCounter.load(); }

protected:
    /** Derived sources call this whenever they have taken new data. */
    void noteNewData() noexcept { dataCounter.fetch_add (1); }

private:
    std::atomic<bool> active{true};
    std::atomic<uint64_t> dataCounter{0};

    JUCE_DECLARE_WEAK_REFERENCEABLE (MagicPlotSource)
    JUCE_DECLARE_NON_COPYABLE (MagicPlotSource)
};
} // namespace Mavrel
