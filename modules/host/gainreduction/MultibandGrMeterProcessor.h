#pragma once

#include "modules/host/gainreduction/GainReductionSourceHolder.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/state/ModuleUiDescription.h"
#include "widgets/audio/MetersProcessor.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** The per-band gain reduction of a multiband module: for every band output a one-channel meter,
    a gain-reduction plot source in the rack's design state (under the node's identity,
    "_multibandgr_" and the band key) and the latest gain factor, for the module editor's band
    display and the design's meters. Gains are linear: 1 no reduction, 0 full.

    Threads: setBandValue runs on the audio thread and never waits (meters and sources through
    their try-locks, gains atomic). Construction, publication, naming and destruction run on the
    message thread. */
class MultibandGrMeterProcessor : private juce::AsyncUpdater
{
public:
    using ChannelInfo = ModuleUiDescription::ChannelInfo;

    /** One meter per band and, when the rack has a design state, one published source per band. */
    MultibandGrMeterProcessor (FxModuleProcessor& module, RackContext* rack, const juce::Array<ChannelInfo>& bands);
    ~MultibandGrMeterProcessor() override;

    /** Publishes every band's source under the identity; the null identity withdraws them. */
    void updateCanvasSources (const juce::Uuid& moduleId);

    /** Audio thread: one gain factor of one band, clamped to 0..1. */
    void setBandValue (int bandKey, double gain) noexcept;

    /** The last gain of a band key from 0 to 63; 1 for others. */
    float getBandGain (int bandKey) const noexcept;

    QZ::Meters::Processor* getMeter (int bandKey) const;
    const GainReductionSourceHolder* getHolder (int bandKey) const;
    const std::map<int, ChannelInfo>& getBands() const noexcept { return bands; }

    /** The label of a band output's name: "gainReduction_bandN" gives "Band N", another
        "gainReduction_" name its rest, any other name itself. */
    static juce::String bandLabel (const juce::String& outputName);

    /** The identifier of one band's source. */
    static juce::Identifier identifierFor (const juce::Uuid& moduleId, int bandKey);

    /** The names and position keys of every band's source, from the node's place now. */
    void refreshSourceNames();

    static constexpr int numStoredGains = 64;

private:
    void handleAsyncUpdate() override { refreshSourceNames(); }

    FxModuleProcessor& module;
    juce::WeakReference<RackContext> rack;
    std::map<int, ChannelInfo> bands;
    juce::OwnedArray<QZ::Meters::Processor> meters;
    std::map<int, QZ::Meters::Processor*> metersByBand;
    std::map<int, std::unique_ptr<GainReductionSourceHolder>> holdersByBand;
    std::array<std::atomic<float>, numStoredGains> bandGains;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultibandGrMeterProcessor)
    JUCE_DECLARE_NON_COPYABLE (MultibandGrMeterProcessor)
};
} // namespace Tessavon::FxRack
