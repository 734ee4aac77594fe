#pragma once

#include "compat/AudioWorkgroup.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** What the plug-in front asks of the rack it owns.

    The rack is an audio processor of its own: the front prepares, releases and runs it, asks it
    for latency and tail through `getRackProcessor`. The rack adds its "bypass" parameter to the
    front while it is built.

    Threads: `getRackProcessor` is used on the threads the host uses for the same calls (the
    audio thread runs its `processBlock`); `isLoadingState`, `markCurrentPresetModified` and
    `getAggregateGainReductionParameter` are called from any thread; `storeAudioWorkgroup` takes
    the rack lock. */
class WrapperRackContext
{
public:
    virtual ~WrapperRackContext() = default;

    /** The rack as an audio processor that takes double-precision blocks. */
    virtual juce::AudioProcessor& getRackProcessor() = 0;

    /** The latency the rack last reported. Any thread. */
    virtual int getRackLatency() { return getRackProcessor().getLatencySamples(); }

    /** The rack's "bypass" parameter, which it added to the front; null when it has none. */
    virtual juce::AudioProcessorParameter* getRackBypassParameter() const = 0;

    /** The rack takes this layout of buses. */
    virtual bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layouts) const = 0;

    /** Stores a copy of the host's workgroup under the rack lock. */
    virtual void storeAudioWorkgroup (const compat::AudioWorkgroup& workgroup) = 0;

    /** The rack's aggregate gain-reduction parameter; null until the rack has made it. */
    virtual const juce::AudioProcessorParameter* getAggregateGainReductionParameter() const = 0;

    /** The rack, or the row that holds it, is loading a state. */
    virtual bool isLoadingState() const = 0;

    /** The rack's own preset manager marks its current preset as modified. */
    virtual void markCurrentPresetModified() = 0;

    /** Offline: brings the rows' and the rack's latency up to date with module latency changes
        made since the last block. The caller holds the front's callback lock, between blocks. */
    virtual void settlePendingLatency() {}
};
} // namespace Tessavon::FxRack
