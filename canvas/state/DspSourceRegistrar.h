#pragma once

#include "canvas/state/DspSource.h"

namespace Tessavon::Pellomir
{
/** Attaches to one DSP source, gives it a name, feeds it and forgets it when the source goes.

    Threads: attaching, naming and destruction on the message thread; pushBlock on the audio
    thread, which only tries the source lock; dspSourceDeleted on the thread that destroys the
    source. The source lock is always taken before a source's checker lock. */
class DspSourceRegistrar : public DspSource::DeletionChecker
{
public:
    DspSourceRegistrar() = default;
    ~DspSourceRegistrar() override;

    void dspSourceDeleted (DspSource* deletedSource) override;

    /** Gives the attached source the current name again. */
    virtual void refreshSourceName();

    /** Detaches from the current source and attaches to the new one (null for none), naming it. */
    void setDspSource (DspSource* newSource);

    /** Audio thread: hands the block to the attached source unless the source lock is busy. */
    void pushBlock (const juce::AudioBuffer<double>& block) noexcept;

    /** Audio thread: pushes one channel of one sample that holds the value. */
    void pushValue (double value) noexcept;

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
