/*
 * A toggle button that draws one of three drawables, chosen by the hover flag and the pressed
 * state. The hover flag is set in mouseEnter and mouseExit, then read in paint.
 */
#include "presets/ui/PresetIconButton.h"

#include "presets/ui/PresetArt.h"

namespace ZibPresetMenu
{
// Both skins come from PresetArt by name; the pressed skin stays null until setSkins provides one.
PresetIconButton::PresetIconButton (const char* normalSkinName, const char* hoverSkinName)
    : normalSkin (PresetArt::createDrawable (normalSkinName))
    , hoverSkin (PresetArt::createDrawable (hoverSkinName))
{
}

PresetIconButton::~PresetIconButton() = default;

void PresetIconButton::setSkins (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> hover,
                                 std::unique_ptr<juce::Drawable> pressed)
{
    normalSkin = std::move (normal);
    hoverSkin = std::move (hover);
    pressedSkin = std::move (pressed);
    repaint();
}

void PresetIconButton::paint (juce::Graphics& g)
{
    const juce::Drawable* skin = hovered.load() ? hoverSkin.get() : normalSkin.get();

    // The pressed skin takes over only when one exists; otherwise the hover or normal choice made
    // above stays.
    if (isDown() && pressedSkin != nullptr)
        skin = pressedSkin.get();

    if (skin == nullptr)
        return;

    // At a height of 40 the skin is drawn 9.2 pixels inside every edge.
    const auto margin = inset * (float) getHeight();
    skin->drawWithin (g, getLocalBounds().toFloat().reduced (margin), juce::RectanglePlacement::centred, 1.0f);
}

void PresetIconButton::mouseEnter (const juce::MouseEvent& e)
{
    // The flag is set before the base handler and the repaint, so the repaint already sees the new
    // state.
    hovered = true;
    juce::ToggleButton::mouseEnter (e);
    repaint();
}

void PresetIconButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::ToggleButton::mouseExit (e);
    repaint();
}
} // namespace ZibPresetMenu
