#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace ZibPresetMenu
{
/** A toggle button drawn from skins: the normal one, the hover one while the pointer is over it,
    and the pressed one, when it has one, while a mouse button is down on it. The skin is drawn
    inset by `inset` times the button's height on every side.

    Message thread only; the hover flag may be read from any thread.
*/
class PresetIconButton : public juce::ToggleButton
{
public:
    static constexpr float inset = 0.23f;

    PresetIconButton (const char* normalSkinName, const char* hoverSkinName);
    ~PresetIconButton() override;

    /** Replaces the three skins; without a pressed skin the button keeps its hover or normal one
        while pressed. */
    void setSkins (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> hover,
                   std::unique_ptr<juce::Drawable> pressed);

    const juce::Drawable* getNormalSkin() const noexcept { return normalSkin.get(); }
    const juce::Drawable* getHoverSkin() const noexcept { return hoverSkin.get(); }
    const juce::Drawable* getPressedSkin() const noexcept { return pressedSkin.get(); }

    bool isHovered() const noexcept { return hovered.load(); }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    std::unique_ptr<juce::Drawable> normalSkin, hoverSkin, pressedSkin;
    std::atomic<bool> hovered{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetIconButton)
};
} // namespace ZibPresetMenu
