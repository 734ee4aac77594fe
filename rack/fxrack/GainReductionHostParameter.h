#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Tessavon::FxRack
{
class GainReductionParameterManager;

/** Makes the rack's aggregate gain-reduction parameter once and decides what the host sees of
    the rack's gain reduction: the aggregate, a mirror of one module's parameter, or nothing.
    Message thread. */
class GainReductionHostParameter
{
public:
    enum class Shown
    {
        nothing,
        aggregate,
        mirror
    };

    struct Choice
    {
        Shown shown = Shown::nothing;
        int mirroredSource = -1;
    };

    /** Pro Tools and Studio One show one source: the only one, else the primary one, else the
        aggregate; other hosts are shown none. `primaryFlags` has one entry per source. */
    static Choice choose (bool proToolsOrStudioOne, const std::vector<bool>& primaryFlags);

    /** When the manager has no aggregate yet and knows at least one gain-reduction parameter:
        makes the aggregate, registers its plot source and adds the chosen parameter to the
        front. True when it made the aggregate. */
    static bool publish (GainReductionParameterManager& manager, juce::AudioProcessor& front);
};
} // namespace Tessavon::FxRack
