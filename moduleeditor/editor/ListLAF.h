/*
 * Look for a module list, taking LAFBase's constructors, that overrides the combo box and pop-up
 * menu hooks of JUCE's look only to route each of them to the delegate. Any hook not listed here
 * keeps JUCE's own behaviour.
 */
#pragma once

#include "moduleeditor/editor/LAFBase.h"

namespace Tessavon::FxRack
{
/** The look of a module list: hands the box and its pop-up menu to the delegate. Message thread. */
class ListLAF : public LAFBase
{
public:
    using LAFBase::LAFBase;
    // Declared here and defaulted in the source file.
    ~ListLAF() override;

    // The four pop-up menu hooks: background, items, window preparation and border size.
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void preparePopupMenuWindow (juce::Component& window) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;
    // The four combo box hooks: the box, its font, its text label's position and the pop-up
    // options.
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListLAF)
};
} // namespace Tessavon::FxRack
