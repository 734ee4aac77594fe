#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace QZ
{
/** An oversampling choice: "Off" and one entry per stage count given at construction. The choice
    position is the number of 2x stages built, and the text shows the factor ("Off", "2x", "4x",
    ...). A module node's "oversampling" parameter and the base of the rack-wide one.

    The value is atomic: any thread may set and read it. */
class OversamplingParameter : public juce::RangedAudioParameter
{
public:
    /** stageCounts are the offered stage counts, 1, 2, ... n. */
    explicit OversamplingParameter (const juce::Array<int>& stageCounts);

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override { value.exchange (newValue); }
    float getDefaultValue() const override { return 0.0f; }
    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The choice position (= stage count) of the current value. */
    int getChoicePosition() const noexcept;

    /** 0 followed by the stage counts. */
    const juce::Array<int>& getChoices() const noexcept { return choices; }

private:
    std::atomic<float> value{0.0f};
    juce::Array<int> choices;
    juce::NormalisableRange<float> range;
};
} // namespace QZ
