#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace QZ
{
/** A read-only host parameter that shows a module's gain reduction, id "gainReduction".

    The value is the reduction as 1 - g for the linear gain factor g: 0 means no reduction. The
    text is the reduction in dB, 20 * log10 (1 - value) floored at -100, with two decimals. The
    module node writes the value from its processing thread; hosts read it from any thread. */
class GainReductionParameter : public juce::HostedAudioProcessorParameter
{
public:
    GainReductionParameter() = default;
    ~GainReductionParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    Category getCategory() const override;
    juce::String getParameterID() const override;

    /** The reduction in dB that a value stands for: 0 or below, never under -100. */
    static double toDecibels (float normalisedValue) noexcept;

    /** The text of a value, shared with the rack's aggregate: the reduction in dB, two decimals. */
    static juce::String decibelText (float normalisedValue);

    /** The value of a text in dB, clamped to 0..1. */
    static float valueForDecibelText (const juce::String& text);

    /** Set when the design shows this parameter as the product's primary reduction meter. */
    void setPrimary (bool shouldBePrimary) noexcept { primary.store (shouldBePrimary); }
    bool isPrimary() const noexcept { return primary.load(); }

private:
    std::atomic<float> value{0.0f};
    std::atomic<bool> primary{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (GainReductionParameter)
    JUCE_DECLARE_NON_COPYABLE (GainReductionParameter)
};
} // namespace QZ
