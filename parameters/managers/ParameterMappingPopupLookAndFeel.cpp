/*
 * Draws the parameter-mapping pop-up menu through JUCE's PopupMenu callbacks. The menu has a
 * filled rounded background with a thin outline, and each item can show a rounded highlight, a dot
 * with semi-bold text when ticked, and a chevron when it has a sub-menu. Section headers get their
 * own boxed style. The size queries measure text with the same fonts the painters use, so a menu's
 * width follows its longest label. The window is made non-opaque so the area outside the rounded
 * corners stays unpainted.
 */
#include "parameters/managers/ParameterMappingPopupLookAndFeel.h"

#include "parameters/managers/Fonts.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Both fonts use the class's textHeight, so the painted text and the measured text are the same
// size.
juce::Font regularFont()
{
    return Fonts::getRobotoRegular().withHeight (ParameterMappingPopupLookAndFeel::textHeight);
}

juce::Font semiBoldFont()
{
    return getRobotoSemiBoldTypeface().withHeight (ParameterMappingPopupLookAndFeel::textHeight);
}

// Rounds the measured width up, so a label measuring 87.2 px is given 88 px rather than 87.
int ceilingWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

void ParameterMappingPopupLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                                           const juce::PopupMenu::Options&)
{
    // The fill is inset 1 px on every side. The outline runs from 1.5 to width-1.5, so its 0.7 px
    // stroke stays inside the window. jmax keeps the sizes non-negative for tiny windows.
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), 5.0f);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (1.5f, 1.5f, (float) juce::jmax (0, width - 3), (float) juce::jmax (0, height - 3), 5.0f,
                            0.7f);
}

juce::Rectangle<int> ParameterMappingPopupLookAndFeel::getItemTextArea (const juce::Rectangle<int>& area,
                                                                        bool hasSubMenu)
{
    // For an area 200 wide this gives 200-48-5 = 147 px of text starting at x+24, or 200-48-17 =
    // 135 px with a sub-menu. That leaves room for the chevron drawn 12 px from the right edge.
    // The inner jmax clamps first, so a 40 px area yields 0 rather than a negative width.
    const auto width = juce::jmax (0, juce::jmax (0, area.getWidth() - 48) - (hasSubMenu ? 17 : 5));
    return {area.getX() + 24, area.getY(), width, juce::jmax (0, area.getHeight())};
}

void ParameterMappingPopupLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g,
                                                                     const juce::Rectangle<int>& area,
                                                                     bool isHighlighted,
                                                                     const juce::PopupMenu::Item& item,
                                                                     const juce::PopupMenu::Options& options)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // A separator is a 0.6 px line centred on the row's middle and inset 8 px at each end.
    if (item.isSeparator)
    {
        g.setColour (juce::Colour (outlineColour));
        g.fillRect (juce::Rectangle<float> ((float) (x + 8), ((float) y + (float) h * 0.5f) - 0.3f,
                                            (float) juce::jmax (0, w - 16), 0.6f));
        return;
    }

    // Headers that arrive as items go through the header painter, so both paths draw them alike.
    if (item.isSectionHeader)
    {
        drawPopupMenuSectionHeaderWithOptions (g, area, item.text, options);
        return;
    }

    // Only enabled items get the highlight box; disabled ones are shown only through their text
    // colour.
    if (isHighlighted && item.isEnabled)
    {
        g.setColour (juce::Colour (outlineColour));
        g.fillRoundedRectangle ((float) (x + 5), (float) (y + 2), (float) juce::jmax (0, w - 10),
                                (float) juce::jmax (0, h - 4), 3.0f);
    }

    // The disabled colour takes precedence over highlighted or ticked; highlighted and ticked
    // share the brightest colour.
    const auto colour = juce::Colour (!item.isEnabled                    ? outlineColour
                                      : (isHighlighted || item.isTicked) ? highlightedTextColour
                                                                         : textColour);
    const auto hasSubMenu = item.subMenu != nullptr;

    g.setColour (colour);
    g.setFont (item.isTicked ? semiBoldFont() : regularFont());
    g.drawText (item.text, getItemTextArea (area, hasSubMenu), juce::Justification::centredLeft, true);

    if (item.isTicked)
    {
        // For a 25 px row, dotTop is 12-3 = 9, and the dot is 6 wide and 25-18 = 7 high, starting
        // 9 px down.
        const auto dotTop = h / 2 - 3;
        g.fillEllipse ((float) (x + 6), (float) (y + dotTop), 6.0f, (float) juce::jmax (0, h - 2 * dotTop));
    }

    if (hasSubMenu)
    {
        // The chevron points right, with its tip at rx+3 and 8 px tall around the row's centre.
        const auto rx = (float) (x + w - 12);
        const auto cy = (float) (y + h / 2);
        juce::Path chevron;
        chevron.startNewSubPath (rx - 2.0f, cy - 4.0f);
        chevron.lineTo (rx + 3.0f, cy);
        chevron.lineTo (rx - 2.0f, cy + 4.0f);

        g.setColour (juce::Colour (item.isEnabled ? textColour : outlineColour));
        g.strokePath (chevron,
                      juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void ParameterMappingPopupLookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g,
                                                                              const juce::Rectangle<int>& area,
                                                                              const juce::String& sectionName,
                                                                              const juce::PopupMenu::Options&)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The header box is inset 4 px horizontally and 2 px vertically. Its text sits a further 5 px
    // in from the left.
    g.setColour (juce::Colour (outlineColour));
    g.fillRoundedRectangle ((float) (x + 4), (float) (y + 2), (float) juce::jmax (0, w - 8),
                            (float) juce::jmax (0, h - 4), 3.0f);

    g.setColour (juce::Colour (sectionHeaderTextColour));
    g.setFont (semiBoldFont());
    g.drawText (sectionName, juce::Rectangle<int> (x + 9, y + 2, juce::jmax (0, w - 18), juce::jmax (0, h - 4)),
                juce::Justification::centredLeft, true);
}

juce::Font ParameterMappingPopupLookAndFeel::getPopupMenuFont()
{
    return regularFont();
}

void ParameterMappingPopupLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                                             int, int& idealWidth, int& idealHeight,
                                                                             const juce::PopupMenu::Options&)
{
    if (isSeparator)
    {
        idealWidth = 120;
        idealHeight = 9;
        return;
    }

    // A 100 px label gives jmax(132, 100)+58 = 190 px wide and 25 high. Labels narrower than 132
    // px all get the same width.
    idealWidth = juce::jmax (132, ceilingWidth (getPopupMenuFont(), text)) + 58;
    idealHeight = 25;
}

void ParameterMappingPopupLookAndFeel::getIdealPopupMenuSectionHeaderSizeWithOptions (const juce::String& text, int,
                                                                                      int& idealWidth, int& idealHeight,
                                                                                      const juce::PopupMenu::Options&)
{
    // The extra 26 px covers the 18 px the header text rectangle loses, plus 8 px to spare.
    idealWidth = juce::jmax (164, ceilingWidth (semiBoldFont(), text)) + 26;
    idealHeight = 24;
}

void ParameterMappingPopupLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // Non-opaque lets whatever lies behind show at the rounded corners. Unclipped painting tells
    // JUCE the window draws only inside its bounds.
    window.setOpaque (false);
    window.setPaintingIsUnclipped (true);
}

int ParameterMappingPopupLookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    // A 6 px border keeps the items clear of the rounded outline.
    return 6;
}
} // namespace Tessavon::FxRack
