/*
 * Every override hands its call, with all arguments unchanged, to the delegate that LAFBase built
 * for the element. The list's box and its pop-up menu are therefore drawn, sized and positioned
 * entirely by that delegate, and this class adds no drawing of its own.
 */
#include "moduleeditor/editor/ListLAF.h"

namespace Tessavon::FxRack
{
// Defined out of line to match the declaration in the header; the delegate itself is released by
// LAFBase.
ListLAF::~ListLAF() = default;

void ListLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    getDelegate().drawPopupMenuBackground (g, width, height);
}

void ListLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                 bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                 const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                 const juce::Colour* textColour)
{
    getDelegate().drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                     shortcutKeyText, icon, textColour);
}

void ListLAF::preparePopupMenuWindow (juce::Component& window)
{
    getDelegate().preparePopupMenuWindow (window);
}

// The border comes from the same look that draws the background and items, so the menu window's
// size agrees with what is painted in it.
int ListLAF::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options)
{
    return getDelegate().getPopupMenuBorderSizeWithOptions (options);
}

void ListLAF::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                            int buttonW, int buttonH, juce::ComboBox& box)
{
    getDelegate().drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font ListLAF::getComboBoxFont (juce::ComboBox& box)
{
    return getDelegate().getComboBoxFont (box);
}

void ListLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    getDelegate().positionComboBoxText (box, label);
}

// The pop-up options, and so where and how the menu opens, come from the delegate as well.
juce::PopupMenu::Options ListLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return getDelegate().getOptionsForComboBoxPopupMenu (box, label);
}
} // namespace Tessavon::FxRack
