#pragma once

#include "canvas/plots/MeterComponentBase.h"

namespace QZ
{
class GainReductionParameter;
}

namespace Tessavon::Pellomir
{
/** The gain-reduction meter item ("GainReductionMeter"): one bar that hangs from 0 dB, fed by a
    gain-reduction plot source ("AggregateGainReductionSource" by default). Its source menu lists
    the gain-reduction sources in rack order, the aggregate first. A meter flagged
    "PrimaryReductionMeter" marks its module's gain-reduction output as the primary one; the flag
    is exclusive among the design's items and moves with the meter's source. Message thread, but
    for the intake of its base. */
class GainReductionMeterComponent : public MeterComponentBase
{
public:
    GainReductionMeterComponent (CanvasBuilder& builder, juce::ValueTree node);

    /** Leaves its sources; the module keeps its flag. */
    ~GainReductionMeterComponent() override;

    /** The base's entries, then the source, smoothing, colours, scale, range and, beside another
        gain-reduction meter of the design, the primary flag. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    void update (const juce::Identifier& key) override;
    using MeterComponentBase::update;

    /** Clears the primary flag of the module the meter shows before it changes source. */
    void sourceAboutToChange (const juce::Identifier& key) override;

    /** The base's work, then the module's primary flag from the node. */
    void sourceChanged (const juce::Identifier& key) override;

    int getMeterChannelCount() const override { return 1; }

    /** The gain-reduction sources of the design state's registry, for a source menu: the
        aggregate first, then by row, slot, band and name; each with its registry key. */
    static std::vector<std::pair<juce::String, juce::String>> listSources (Mavrel::MagicGUIState& state,
                                                                           const juce::StringArray& excluded);

private:
    /** Sets the primary flag of the module whose source the meter shows, when it has one. */
    void setModulePrimary (bool shouldBePrimary);
    void applyColours();

    JUCE_DECLARE_NON_COPYABLE (GainReductionMeterComponent)
};
} // namespace Tessavon::Pellomir
