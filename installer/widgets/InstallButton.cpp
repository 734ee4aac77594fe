/*
 * Paints the action button: a 2-pixel accent frame, the text centred in bold, and the shield when
 * that drawable is present. The highlighted and pressed flags are ignored, and only the enabled
 * state changes the look, through an opacity of 0.5.
 */
#include "installer/widgets/InstallButton.h"

#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

InstallButton::InstallButton()
    : juce::Button ("InstallButton")
    , shieldIcon (makeResourceDrawable ("WindowsSecurityIcon_svg"))
{
}

InstallButton::~InstallButton() = default;

void InstallButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto opacity = isEnabled() ? 1.0f : 0.5f;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (InstallerColours::accent.withAlpha (opacity));
    g.drawRect (bounds, 2.0f);

    g.setColour (InstallerColours::text.withAlpha (opacity));
    g.setFont (getRobotoBoldFont().withHeight (18.0f));
    g.drawText (text, bounds, juce::Justification::centred, true);

    if (shieldIcon != nullptr)
    {
        const auto iconBounds = shieldIcon->getDrawableBounds();
        // The icon keeps its own drawable size, centred on 16 % of the width and on the vertical
        // middle. For a 300 by 60 button and a 20-pixel icon, the area starts at (38, 20).
        const juce::Rectangle<float> area (bounds.getWidth() * 0.16f - iconBounds.getWidth() / 2.0f,
                                           bounds.getHeight() / 2.0f - iconBounds.getHeight() / 2.0f,
                                           iconBounds.getWidth(), iconBounds.getHeight());
        shieldIcon->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
    }
}
