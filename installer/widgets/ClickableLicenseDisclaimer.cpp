/*
 * Shows the licence sentence built from leadIn, linkWords and the application name, and underlines
 * the link words. A mouse release anywhere on the component runs the stored callback. The cursor
 * turns into a pointing hand on entry and back to normal on exit.
 */
#include "installer/widgets/ClickableLicenseDisclaimer.h"

#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

ClickableLicenseDisclaimer::ClickableLicenseDisclaimer (const juce::String& applicationName,
                                                        std::function<void()> clickCallback)
    : onClick (std::move (clickCallback))
    , text (juce::String (leadIn) + linkWords + " before you can install " + applicationName + ".")
{
}

ClickableLicenseDisclaimer::~ClickableLicenseDisclaimer() = default;

void ClickableLicenseDisclaimer::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ClickableLicenseDisclaimer::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ClickableLicenseDisclaimer::mouseUp (const juce::MouseEvent&)
{
    // An empty std::function is tested first, since calling it would throw std::bad_function_call.
    if (onClick)
        onClick();
}

void ClickableLicenseDisclaimer::paint (juce::Graphics& g)
{
    const auto font = getRobotoLightFont().withHeight (15.0f);
    g.setFont (font);
    g.setColour (InstallerColours::text);
    // The first baseline is at y 13, and the text wraps at the component's width.
    g.drawMultiLineText (text, 0, 13, getWidth(), juce::Justification::topLeft);

    // The link words stand on the first line at the pages' width.
    const auto x0 = font.getStringWidthFloat (leadIn);
    const auto x1 = x0 + font.getStringWidthFloat (linkWords);
    // The underline sits half the font's descent below that baseline, at least 1 pixel, and never
    // below the last pixel row. Its x positions are the widths of the unwrapped lead-in and link
    // words.
    const auto y = juce::jmin (13.0f + juce::jmax (font.getDescent() / 2.0f, 1.0f), (float) getHeight() - 1.0f);
    g.drawLine (x0, y, x1, y, 1.0f);
}
