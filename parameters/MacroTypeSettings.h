#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
/** The settings of a macro's three types, with the rules that keep them legal: the knob's range,
    skew, midpoint, unit, decimals and initial value, the list's items and initial item, the
    button's texts, initial state and hold mode. A plain value: each setter returns whether it
    changed anything and tells nobody; the macro that owns the settings does. Message thread. */
class MacroTypeSettings
{
public:
    /** Starts with the range as the knob's linear range. */
    explicit MacroTypeSettings (const juce::NormalisableRange<float>& initialRange);

    //==============================================================================
    const juce::NormalisableRange<double>& getKnobRange() const noexcept { return knobRange; }

    /** A range that is not finite, not increasing or has no positive step gives the fallback;
        a skew that is not finite and positive gives 1. A knob with skew 1 is linear. */
    bool setKnobRange (double start, double end, double interval, double skew,
                       const juce::NormalisableRange<float>& fallback);

    /** The skew that puts the midpoint, limited to start + interval ... end - interval, at the
        knob's centre; 1 when that gives no finite positive skew. */
    static double skewForMidPoint (double start, double end, double interval, double midPoint);

    bool isKnobLinear() const noexcept { return knobIsLinear; }

    /** A knob that is not linear is skewed about its midpoint. */
    bool setKnobLinear (bool shouldBeLinear);

    double getKnobValueAtMidPoint() const noexcept { return knobValueAtMidPoint; }

    /** Limited to start + interval ... end - interval. */
    bool setKnobValueAtMidPoint (double newMidPoint);

    const juce::String& getUnit() const noexcept { return unit; }
    bool setUnit (const juce::String& newUnit);

    int getNumDecimals() const noexcept { return numDecimals; }

    /** At most maximumNumDecimals. */
    bool setNumDecimals (int newNumDecimals);
    static constexpr int maximumNumDecimals = 15;

    double getInitialKnobValue() const noexcept { return initialKnobValue; }

    /** Limited to the knob's range; NaN gives its start. */
    bool setInitialKnobValue (double newValue);

    //==============================================================================
    const juce::StringArray& getListItems() const noexcept { return listItems; }

    /** Fewer than two items are padded with empty ones. */
    bool setListItems (const juce::StringArray& newItems);

    int getInitialListItemIndex() const noexcept { return initialListItemIndex; }
    bool setInitialListItemIndex (int newIndex);

    //==============================================================================
    const juce::String& getButtonOnText() const noexcept { return buttonOnText; }
    const juce::String& getButtonOffText() const noexcept { return buttonOffText; }
    bool setButtonTexts (const juce::String& onText, const juce::String& offText);

    bool getInitialButtonValue() const noexcept { return initialButtonValue; }
    bool setInitialButtonValue (bool shouldBeOn);

    bool isButtonHoldOnly() const noexcept { return buttonHoldOnly; }
    bool setButtonHoldOnly (bool shouldHoldOnly);

private:
    juce::NormalisableRange<double> knobRange;
    double initialKnobValue = 0.0, knobValueAtMidPoint = 0.0;
    bool knobIsLinear = true;
    juce::String unit{"%"};
    int numDecimals = 2;
    juce::StringArray listItems{"", ""};
    int initialListItemIndex = 0;
    juce::String buttonOnText{"On"}, buttonOffText{"Off"};
    bool initialButtonValue = false, buttonHoldOnly = false;
};
} // namespace Tessavon
