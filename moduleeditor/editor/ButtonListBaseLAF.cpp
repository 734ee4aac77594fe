/*
 * Builds the look of the button-list pills and draws each button's label over them. The base look
 * gets null for both disabled pictures, then three off and three on pictures. The off pictures are
 * recoloured to colours[0] and the on pictures to colours[1]. drawToggleButtonOverlay writes the
 * button's name into getTextArea's rectangle.
 */
#include "moduleeditor/editor/ButtonListBaseLAF.h"

#include "moduleeditor/editor/ModuleEditorArt.h"
#include "parameters/managers/Fonts.h"

namespace Tessavon::FxRack
{
namespace
{
// The drawing's white is swapped for the given colour; a drawing that cannot be made comes back
// null and is passed on as is.
std::unique_ptr<juce::Drawable> pill (const char* name, juce::Colour colour)
{
    auto picture = ModuleEditorArt::create (name);

    if (picture != nullptr)
        picture->replaceColour (juce::Colours::white, colour);

    return picture;
}
} // namespace

ButtonListBaseLAF::ButtonListBaseLAF (const CategoryColourScheme& scheme)
    : DrawableButtonLAF (nullptr, pill ("PillOffNormal_svg", scheme.colours[0]),
                         pill ("PillOffOver_svg", scheme.colours[0]), pill ("PillOffDown_svg", scheme.colours[0]),
                         nullptr, pill ("PillOnNormal_svg", scheme.colours[1]),
                         pill ("PillOnOver_svg", scheme.colours[1]), pill ("PillOnDown_svg", scheme.colours[1]))
    , colours (scheme)
{
}

ButtonListBaseLAF::~ButtonListBaseLAF() = default;

// The area is 94 % × 80 % of the bounds, 3 % in and 10 % down, then moved right by 9 % of the
// width; a 100 × 30 button at the origin gets x 12, y 3, 94 × 24.
juce::Rectangle<float> ButtonListBaseLAF::getTextArea (juce::Rectangle<float> bounds)
{
    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();
    return juce::Rectangle<float> (bounds.getX() + 0.03f * width, bounds.getY() + 0.1f * height,
                                   juce::jmax (0.0f, 0.94f * width), juce::jmax (0.0f, 0.8f * height))
        .translated (0.09f * width, 0.0f);
}

void ButtonListBaseLAF::drawToggleButtonOverlay (juce::Graphics& g, juce::ToggleButton& button,
                                                 juce::Rectangle<float> bounds, bool, bool)
{
    const auto on = button.getToggleState();
    g.setColour (on ? colours.colours[1].withAlpha (1.0f) : colours.colours[0].withAlpha (0.7f));

    const auto area = getTextArea (bounds);
    auto font = Fonts::getInterBold();
    // The glyphs take 90 % of the area's height, 21.6 for a 24-high area; text too long for the
    // area ends in an ellipsis.
    font.setHeight (0.9f * area.getHeight());
    g.setFont (font);
    g.drawText (button.getName(), area, juce::Justification::centred, true);
}
} // namespace Tessavon::FxRack
