#pragma once

#include "design/state/MagicPlotSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Mavrel
{
/** The framework's plot display: draws the paths of its plot source and remembers the source's
    data counter at that drawing, so that a container repaints it only when newer data arrived.
    It holds the source weakly. Message thread only. */
class MagicPlotComponent : public juce::Component
{
public:
    enum ColourIds
    {
        plotColourId = 0x2000300,
        plotFillColourId = 0x2000301
    };

    MagicPlotComponent();

    void setPlotSource (MagicPlotSource* source);
    MagicPlotSource* getPlotSource() const { return plotSource.get(); }

    /** The source's data counter at the last drawing. */
    uint64_t getLastDrawnCounter() const noexcept { return lastDrawnCounter; }

    /** True when the source exists and has data newer than the last drawing. */
    bool needsRepaint() const;

    void paint (juce::Graphics& g) override;

private:
    juce::WeakReference<MagicPlotSource> plotSource;
    uint64_t lastDrawnCounter = 0;

    JUCE_DECLARE_NON_COPYABLE (MagicPlotComponent)
};
} // namespace Mavrel
