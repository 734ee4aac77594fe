#pragma once

#include "modules/host/gainreduction/GainReductionSourceHolder.h"
#include "parameters/GainReductionManagerListener.h"
#include "widgets/audio/MetersProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Tessavon::FxRack
{
class GainReductionParameterManager;

/** The rack's combined gain reduction as one host parameter, "aggregateGainReduction": with the
    gain factors g1 .. gn of the counted module nodes it holds 1 - g1 * .. * gn, so the reductions
    in decibels add up. Module nodes that are switched off, in a disabled row, or excluded are not
    counted. Its text is the reduction in dB as a module's gain-reduction parameter shows it.

    Threads: the manager's notifications only mark an update, also on the audio thread; the value
    is computed and published on the message thread. The value is atomic. */
class AggregateGainReductionParameter : public juce::HostedAudioProcessorParameter,
                                        public GainReductionManagerListener,
                                        private juce::AsyncUpdater,
                                        public GainReductionSourceHolder
{
public:
    explicit AggregateGainReductionParameter (GainReductionParameterManager& manager);
    ~AggregateGainReductionParameter() override;

    juce::String getParameterID() const override { return "aggregateGainReduction"; }
    juce::String getName (int) const override { return "Aggregate Gain Reduction"; }
    juce::String getLabel() const override { return "dB"; }
    float getDefaultValue() const override { return 1.0f; }
    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    juce::String getText (float normalisedValue, int) const override;
    float getValueForText (const juce::String& text) const override;
    Category getCategory() const override { return compressorLimiterGainReductionMeter; }

    void parameterAdded (QZ::GainReductionParameter*) override { triggerAsyncUpdate(); }
    void parameterRemoved (QZ::GainReductionParameter*) override { triggerAsyncUpdate(); }
    void parameterChanged (QZ::GainReductionParameter*, FxModuleProcessor*) override { triggerAsyncUpdate(); }

    /** Names the plot source "Aggregate". */
    void refreshSourceName() override;

    /** Recomputes the aggregate from the manager's parameters and publishes it. Message thread. */
    void updateAggregate();

    QZ::Meters::Processor& getLevelMeter() noexcept { return levelMeter; }

private:
    void handleAsyncUpdate() override { updateAggregate(); }

    juce::WeakReference<GainReductionParameterManager> manager;
    std::atomic<float> value{0.0f};
    QZ::Meters::Processor levelMeter;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AggregateGainReductionParameter)
    JUCE_DECLARE_NON_COPYABLE (AggregateGainReductionParameter)
};
} // namespace Tessavon::FxRack
