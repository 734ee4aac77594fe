/*
 * Shows one decibel number instead of bars, reusing the meter Display's level handling.
 * levelsChanged, run by the base tick, takes the larger of the first two channels' levels. For
 * type live it shows that level; for type held it keeps the running maximum, or the minimum in
 * reduction mode. `text` is rebuilt only when the value moves, and paint splits it at its point
 * and pins the point at the centre.
 */
#include "widgets/MetersValueBoxDisplay.h"

#include <cmath>

namespace QZ::Meters
{
ValueBoxDisplay::ValueBoxDisplay (Type readoutType, Processor& source, const Mode& mode, bool)
    : Display (source, horizontal, mode)
    , type (readoutType)
{
    // With no marks, resized lays out no scale band.
    setScaleMarks ({});

    if (type == held)
    {
        resetButton = std::make_unique<ThreadSafeButton> ("Reset Peak");
        // The text keeps its old reading until the value next changes.
        resetButton->onClick = [this] { value = 0.0f; };
    }

    setColour (textColourId, juce::Colour (0xffffffff));
    setColour (outlineColourId, juce::Colour (0xccffffff));
}

ValueBoxDisplay::~ValueBoxDisplay() = default;

void ValueBoxDisplay::levelsChanged()
{
    auto candidate = levels.getShownLevelDb (0);
    if (processor != nullptr && processor->getNumChannels() > 1)
        candidate = juce::jmax (candidate, levels.getShownLevelDb (1));

    float newValue = value;
    if (type == live)
        newValue = candidate;
    else if (type == held)
        newValue = isReductionMode() ? juce::jmin (value, candidate) : juce::jmax (value, candidate);

    if (newValue == value)
        return;

    value = newValue;
    auto shown = (double) value;
    text = juce::String (shown, decimals);

    // A value that rounds to zero reads as zero itself, never "-0.00" or "-00.00".
    if (text.containsOnly ("-0."))
    {
        shown = 0.0;
        text = juce::String (shown, decimals);
    }

    // With decimals 2, 5.25 becomes "05.25" and -5.25 becomes "-05.25"; zero is left unpadded.
    if (zeroPadding && std::abs (shown) < 10.0)
    {
        if (shown > 0.0)
            text = "0" + text;
        else if (shown < 0.0)
            text = "-0" + text.trimCharactersAtStart ("-");
    }

    // Only the exact text "0.0" is swapped, which zero gives with one decimal place.
    if (text == "0.0" && placeholderText.isNotEmpty())
        text = placeholderText;
}

void ValueBoxDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (backgroundDrawable == nullptr)
    {
        const auto outline = findColour (outlineColourId);
        if (!outline.isTransparent())
        {
            g.setColour (outline);
            g.drawRect (bounds, 1.0f);
        }
    }
    else
    {
        backgroundDrawable->drawWithin (g, bounds, juce::RectanglePlacement::centred, 1.0f);
    }

    auto font = valueFont;
    // A fraction of 0.6 on a 30 px box gives an 18 px font.
    if (fontHeightFraction > 0.0f)
        font.setHeight (fontHeightFraction * bounds.getHeight());

    const auto integerPart = text.upToFirstOccurrenceOf (".", false, false);
    const auto fractionPart = text.contains (".") ? text.fromFirstOccurrenceOf (".", false, false) : juce::String();

    const auto pointWidth = font.getStringWidthFloat (".");
    // Centring the point box keeps the point fixed, with the integer part right-aligned to its
    // left and the fraction left-aligned to its right.
    const auto pointBox = juce::Rectangle<float> (pointWidth, bounds.getHeight()).withCentre (bounds.getCentre());

    g.setFont (font);
    g.setColour (findColour (textColourId));
    g.drawText (".", pointBox, juce::Justification::centred, true);
    g.drawText (integerPart, bounds.withRight (pointBox.getX()), juce::Justification::centredRight, true);
    g.drawText (fractionPart, bounds.withLeft (pointBox.getRight()), juce::Justification::centredLeft, true);
}
} // namespace QZ::Meters
