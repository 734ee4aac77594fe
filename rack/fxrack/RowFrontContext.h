#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** What a row asks of the plug-in front that owns the rack. */
class RowFrontContext
{
public:
    virtual ~RowFrontContext() = default;

    /** The host-facing processor: its first input and output buses give a row its channels, and
        its non-realtime state is handed to the nodes a row adds. */
    virtual juce::AudioProcessor& getFrontProcessor() = 0;

    /** The front is inside its own prepareToPlay; rows leave blocks untouched meanwhile and mark
        nothing modified. Any thread. */
    virtual bool isFrontPreparing() const = 0;

    /** The host renders offline, as it said at its last prepare or block (JUCE's flag, which the
        audio thread writes, kept where other threads may read it). Any thread. */
    virtual bool isFrontRenderingOffline() const { return false; }
};
} // namespace Tessavon::FxRack
