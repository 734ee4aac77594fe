#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"
#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::FxRack
{
/** The look of a module parameter shown as a list: the box face drawn from three pictures whose
    white is the category's first colour, the text in Inter Bold, and the pop-up menu. Lists in
    odd slots (the bottom row of a column) open upwards, the others downwards.

    Message thread only. */
class ComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    ComboBoxLAF (const ModuleUiElementInfo& info, const CategoryColourScheme& colours);
    ~ComboBoxLAF() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void preparePopupMenuWindow (juce::Component& window) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    /** The face drawn for the box in its current state. */
    const juce::Drawable* getFaceFor (juce::ComboBox& box) const;

    const juce::Drawable* getNormalFace() const noexcept { return normalFace.get(); }
    const juce::Drawable* getOverFace() const noexcept { return overFace.get(); }
    const juce::Drawable* getDownFace() const noexcept { return downFace.get(); }
    const CategoryColourScheme& getColours() const noexcept { return colours; }

private:
    // Destroyed in reverse: colours, then the down, over and normal faces.
    std::unique_ptr<juce::Drawable> normalFace, overFace, downFace;
    const int uiSlot;
    const CategoryColourScheme colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxLAF)
};
} // namespace Tessavon::FxRack
