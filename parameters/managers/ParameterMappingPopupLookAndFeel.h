#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** The look of the parameter-mapping pop-up menu: a dark menu with a thin rounded outline,
    rounded highlight and section-header boxes, small Roboto text, a dot for ticked items and a
    chevron for sub-menus. Message thread only, as JUCE calls it. */
class ParameterMappingPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff030509;
    static constexpr juce::uint32 outlineColour = 0xff665a5a;
    static constexpr juce::uint32 textColour = 0xffb2a8a8;
    static constexpr juce::uint32 sectionHeaderTextColour = 0xffccc4c4;
    static constexpr juce::uint32 highlightedTextColour = 0xffe5e1e1;
    static constexpr float textHeight = 10.0f;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName,
                                                const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;

    /** JUCE 8's size query for a section header, which JUCE 7 lacks; this class's own virtual. */
    virtual void getIdealPopupMenuSectionHeaderSizeWithOptions (const juce::String& text, int standardMenuItemHeight,
                                                                int& idealWidth, int& idealHeight,
                                                                const juce::PopupMenu::Options& options);

    void preparePopupMenuWindow (juce::Component& window) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;

    /** The text area of an item: 24 in from the left, 48 narrower, less room for the chevron. */
    static juce::Rectangle<int> getItemTextArea (const juce::Rectangle<int>& area, bool hasSubMenu);
};
} // namespace Tessavon::FxRack
