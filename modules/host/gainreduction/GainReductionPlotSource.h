#pragma once

#include "canvas/state/QuenbryPlotSource.h"

#include <limits>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** The plot source of one gain reduction in the rack's design state: one channel of linear gain
    (1 no reduction, 0 full). The design's gain-reduction meter lists these sources by row, slot,
    band and name, and reaches the module node through the owner. The keys are written and read
    on the message thread. */
class GainReductionPlotSource : public Pellomir::QuenbryPlotSource
{
public:
    explicit GainReductionPlotSource (FxModuleProcessor* ownerToShow)
        : owner (ownerToShow)
    {
        setNumChannels (1);
    }

    static constexpr int unknownPosition = std::numeric_limits<int>::max();

    FxModuleProcessor* const owner;
    int rowIndex = unknownPosition;
    int slotIndex = unknownPosition;
    int bandKey = 0; // 0 the module's main gain reduction, band key + 1 for a band
};
} // namespace Tessavon::FxRack
