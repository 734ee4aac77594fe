/*
 * Keeps a macro's knob, list and button settings within legal limits. Each setter first normalises
 * its input, then compares it with the stored value, and writes and returns true only on a real
 * change, leaving any notification to the caller. The knob's skew links three methods:
 * setKnobRange derives the linear flag from the skew, and setKnobLinear rebuilds the skew from the
 * stored midpoint. Changing the midpoint alone leaves the skew as it is, so a new midpoint takes
 * effect when the knob next switches from linear to skewed.
 */
#include "parameters/MacroTypeSettings.h"

#include <cmath>

namespace Tessavon
{
namespace
{
// Rejects NaN, infinities, zero and negatives; used for both interval and skew.
bool isFiniteAndPositive (double x) noexcept
{
    return std::isfinite (x) && x > 0.0;
}

/** The value limited to start + interval ... end - interval. */
double limitToInside (const juce::NormalisableRange<double>& range, double value) noexcept
{
    // With range 0 ... 10 and interval 1, a value of 0.5 becomes 1 and a value of 12 becomes 9.
    return value < range.start + range.interval ? range.start + range.interval
                                                : juce::jmin (value, range.end - range.interval);
}
} // namespace

// Skew 1 starts the knob linear, which matches knobIsLinear's initial true.
MacroTypeSettings::MacroTypeSettings (const juce::NormalisableRange<float>& initialRange)
    : knobRange ((double) initialRange.start, (double) initialRange.end, (double) initialRange.interval, 1.0)
{
}

double MacroTypeSettings::skewForMidPoint (double start, double end, double interval, double midPoint)
{
    // Keeping the midpoint one interval inside both ends keeps the ratio below strictly between 0
    // and 1 on a wide enough range. With 0 ... 100, interval 1 and midpoint 25, the skew is log
    // 0.5 / log 0.25 = 0.5; a midpoint of 50 gives 1.
    const auto limited = midPoint < start + interval ? start + interval : juce::jmin (midPoint, end - interval);
    const auto skew = std::log (0.5) / std::log ((limited - start) / (end - start));
    // A ratio of 1 gives log 0, and a degenerate range gives NaN; both fall back to linear.
    return isFiniteAndPositive (skew) ? skew : 1.0;
}

bool MacroTypeSettings::setKnobRange (double start, double end, double interval, double skew,
                                      const juce::NormalisableRange<float>& fallback)
{
    // The condition is negated so that NaN, which fails every comparison, also takes the fallback.
    if (!(std::isfinite (start) && std::isfinite (end) && isFiniteAndPositive (interval) && start < end))
    {
        start = (double) fallback.start;
        end = (double) fallback.end;
        interval = (double) fallback.interval;
    }

    if (!isFiniteAndPositive (skew))
        skew = 1.0;

    // The comparison runs after normalising, so a call that falls back to the range already held
    // reports no change.
    if (start == knobRange.start && end == knobRange.end && interval == knobRange.interval && skew == knobRange.skew)
        return false;

    // The linear flag follows the final skew, so an invalid skew that became 1 marks the knob
    // linear.
    knobRange = juce::NormalisableRange<double> (start, end, interval, skew, false);
    knobIsLinear = skew == 1.0;
    return true;
}

bool MacroTypeSettings::setKnobLinear (bool shouldBeLinear)
{
    if (knobIsLinear == shouldBeLinear)
        return false;

    knobIsLinear = shouldBeLinear;
    // Leaving linear mode computes the skew from the stored midpoint, which skewForMidPoint limits
    // to inside the range.
    knobRange.skew = shouldBeLinear
                         ? 1.0
                         : skewForMidPoint (knobRange.start, knobRange.end, knobRange.interval, knobValueAtMidPoint);
    knobRange.symmetricSkew = false;
    return true;
}

bool MacroTypeSettings::setKnobValueAtMidPoint (double newMidPoint)
{
    const auto limited = limitToInside (knobRange, newMidPoint);

    if (limited == knobValueAtMidPoint)
        return false;

    knobValueAtMidPoint = limited;
    return true;
}

bool MacroTypeSettings::setUnit (const juce::String& newUnit)
{
    if (newUnit == unit)
        return false;

    unit = newUnit;
    return true;
}

bool MacroTypeSettings::setNumDecimals (int newNumDecimals)
{
    newNumDecimals = juce::jmin (newNumDecimals, maximumNumDecimals);

    if (newNumDecimals == numDecimals)
        return false;

    numDecimals = newNumDecimals;
    return true;
}

bool MacroTypeSettings::setInitialKnobValue (double newValue)
{
    // NaN would pass through jlimit's comparisons, so it is mapped to the start instead; with
    // range 0 ... 10, a value of 15 becomes 10.
    const auto limited =
        std::isnan (newValue) ? knobRange.start : juce::jlimit (knobRange.start, knobRange.end, newValue);

    if (limited == initialKnobValue)
        return false;

    initialKnobValue = limited;
    return true;
}

bool MacroTypeSettings::setListItems (const juce::StringArray& newItems)
{
    auto padded = newItems;

    // A single item {"A"} becomes {"A", ""}, so a list always offers at least two entries.
    while (padded.size() < 2)
        padded.add ({});

    if (padded == listItems)
        return false;

    listItems = padded;
    return true;
}

bool MacroTypeSettings::setInitialListItemIndex (int newIndex)
{
    if (newIndex == initialListItemIndex)
        return false;

    initialListItemIndex = newIndex;
    return true;
}

bool MacroTypeSettings::setButtonTexts (const juce::String& onText, const juce::String& offText)
{
    // Both texts are compared, so changing either one counts as a change.
    if (onText == buttonOnText && offText == buttonOffText)
        return false;

    buttonOnText = onText;
    buttonOffText = offText;
    return true;
}

bool MacroTypeSettings::setInitialButtonValue (bool shouldBeOn)
{
    if (shouldBeOn == initialButtonValue)
        return false;

    initialButtonValue = shouldBeOn;
    return true;
}

bool MacroTypeSettings::setButtonHoldOnly (bool shouldHoldOnly)
{
    if (shouldHoldOnly == buttonHoldOnly)
        return false;

    buttonHoldOnly = shouldHoldOnly;
    return true;
}
} // namespace Tessavon
