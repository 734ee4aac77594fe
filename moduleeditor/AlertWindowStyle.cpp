/*
 * Builds the built-in alert look: three fonts made from the built-in typefaces, and one colour set
 * per button role, each with its own backgrounds for the normal, over and down states.
 */
#include "moduleeditor/AlertWindowStyle.h"

#include "moduleeditor/AlertFonts.h"

namespace Tessavon::FxRack
{
namespace
{
AlertButtonColours makeButtonColours (juce::uint32 normal, juce::uint32 over, juce::uint32 down, juce::uint32 border,
                                      juce::uint32 text)
{
    const juce::Colour borderColour{border}, textColour{text};
    // Border and text keep one colour across all three states; only the background changes with
    // state.
    return {juce::Colour (normal), juce::Colour (over), juce::Colour (down), borderColour, borderColour,
            borderColour,          textColour,          textColour,          textColour};
}
} // namespace

AlertWindowStyle::AlertWindowStyle()
    : titleFont (makeAlertFont (AlertFonts::getRobotoBold(), juce::Font::bold, 12.0f))
    , messageFont (makeAlertFont (AlertFonts::getRobotoRegular(), juce::Font::plain, 11.0f))
    , buttonFont (makeAlertFont (AlertFonts::getRobotoRegular(), juce::Font::plain, 12.0f))
    , buttonColours{makeButtonColours (0xffccc4c4, 0xffded7d7, 0xffb3a8a8, 0x00000000, 0xff272222),
                    makeButtonColours (0x00000000, 0x14ffffff, 0x24ffffff, 0xffb3a8a8, 0xffccc4c4),
                    makeButtonColours (0x00000000, 0x14ffffff, 0x24ffffff, 0xffb3a8a8, 0xffccc4c4)}
{
}

const AlertButtonColours& AlertWindowStyle::getButtonColours (AlertButtonRole role) const
{
    // The role's value is the index: primary 0, secondary 1, tertiary 2, matching the array's
    // three entries.
    return buttonColours[(size_t) role];
}
} // namespace Tessavon::FxRack
