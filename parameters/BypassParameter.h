/*
 * Declares the host parameter that switches the plug-in's bypass, id "bypass". Its normalised
 * state lives in one atomic float, and the other overrides give the host its name, label, step
 * count, text conversion, category and range.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** The plug-in's two-state bypass switch, id "bypass". */
class BypassParameter : public juce::RangedAudioParameter
{
public:
    /** The parameter's id. */
    static constexpr const char* id = "bypass";

    BypassParameter();

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    Category getCategory() const override;
    juce::String getParameterID() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    // Starts at 0. Being atomic, it can be set on one thread while another thread reads it.
    std::atomic<float> value{0.0f};

    JUCE_DECLARE_NON_COPYABLE (BypassParameter)
};
} // namespace Tessavon::FxRack
