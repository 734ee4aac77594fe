#pragma once

#include "canvas/plots/MeterComponentBase.h"

namespace Tessavon::Pellomir
{
/** The level meter item ("Meter"): the level of a send's signal, or of the rack's own input or
    output ("RackOutputSource" by default), as peak or RMS bars in green, yellow and red zones,
    with optional steps and smoothed peaks, on one or two channels. Nodes added before the channel
    keys existed are brought up to date when the item is made. Message thread, but for the
    intake of its base. */
class MeterComponent : public MeterComponentBase
{
public:
    MeterComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~MeterComponent() override;

    /** The base's entries, then the source, mode, direction, steps, smoothing, scale, range and
        channel entries; the mix mode that the channel configuration uses, or both while all keys
        are collected. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** The level meter's keys; others go to the base. */
    void update (const juce::Identifier& key) override;
    using MeterComponentBase::update;

    /** The last version of the design that had no channel keys. */
    static constexpr int lastVersionWithoutChannelKeys = 6938;

private:
    /** Gives a node of an old design the channel configuration and up-mix mode its keys implied. */
    void upgradeChannelKeys();

    JUCE_DECLARE_NON_COPYABLE (MeterComponent)
};
} // namespace Tessavon::Pellomir
