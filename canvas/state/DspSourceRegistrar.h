#pragma once

#include "canvas/state/DspSource.h"

namespace Tessavon::Pellomir
{
/** Attaches to one DSP source, gives it a name, feeds and prepares it, and forgets it when the
    source goes.

    Threads: attaching, naming and destruction on the message thread; pushBlock on the audio
    thread, which only tries the source lock; prepare on the preparing thread, which waits for it;
    dspSourceDeleted on the thread that destroys the source. A source being destroyed holds its
    checker lock while it waits for the source lock, so detaching only tries the checker lock and
    lets the source go first when it is busy. */
class DspSourceRegistrar : public DspSource::DeletionChecker
{
public:
    DspSourceRegistrar() = default;
    ~DspSourceRegistrar() override;

    void dspSourceDeleted (DspSource* deletedSource) override;

    /** Gives the attached source the current name again. */
    virtual void refreshSourceName();

    /** Detaches from the current source and attaches to the new one (null for none), naming it.
        The new source must stay alive during the call. */
    void setDspSource (DspSource* newSource);

    /** Audio thread: hands the block to the attached source unless the source lock is busy. */
    void pushBlock (const juce::AudioBuffer<double>& block) noexcept;

    /** Audio thread: pushes one channel of one sample that holds the value. */
    void pushValue (double value) noexcept;

    /** Waits for the source lock, then prepares the attached source. */
    void prepare (double sampleRate, int blockSize);

    DspSource* getDspSource() const;
    const juce::String& getSourceName() const noexcept { return sourceName; }

    /** The name given to sources from now on; refreshSourceName passes it on. Message thread. */
    void setSourceName (const juce::String& newName) { sourceName = newName; }

protected:
    DspSource* source = nullptr;
    mutable juce::SpinLock sourceLock;
    juce::String sourceName;

    JUCE_DECLARE_NON_COPYABLE (DspSourceRegistrar)
};
} // namespace Tessavon::Pellomir
