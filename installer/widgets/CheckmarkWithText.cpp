/*
 * Paints a toggle button as an accent circle that fills when ticked, or a grey dash when disabled,
 * followed by its label.
 */
#include "installer/widgets/CheckmarkWithText.h"

#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

CheckmarkWithText::CheckmarkWithText (const juce::String& text)
    : label (text)
{
}

CheckmarkWithText::~CheckmarkWithText() = default;

void CheckmarkWithText::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (isEnabled())
    {
        // The circle is inset 5 pixels from the top and left, and its side is the height less 10,
        // kept at 0 or more; a 30-pixel-high button gets a 20-pixel circle at (5, 5).
        const auto side = juce::jmax (h - 10.0f, 0.0f);
        const juce::Rectangle<float> circle (5.0f, 5.0f, side, side);
        g.setColour (InstallerColours::accent);
        g.drawEllipse (circle, 1.0f);

        if (getToggleState())
            g.fillEllipse (circle);
    }
    else
    {
        g.setColour (InstallerColours::disabledMark);
        g.drawLine (0.27f * h, 0.5f * h, 0.73f * h, 0.5f * h, 2.0f);
    }

    // Subtracting the button's own x puts the label at x 55 of the parent: a button at x 40 draws
    // its label from local x 15.
    const auto labelX = 55.0f - (float) getX();
    g.setColour (InstallerColours::text);
    g.setFont (getRobotoMediumFont().withHeight (0.95f * h));
    g.drawText (label, juce::Rectangle<float> (labelX, 0.0f, w - labelX, h), juce::Justification::centredLeft, true);
}
