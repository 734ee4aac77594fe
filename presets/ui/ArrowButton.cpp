/*
 * Draws one of four arrow buttons from three SVG skins chosen by its kind. The mouse overrides set
 * atomic hover and press flags before calling the base class. paintButton uses those flags to pick
 * the skin. A disabled button draws its skin faded.
 */
#include "presets/ui/ArrowButton.h"

#include "presets/ui/PresetArt.h"

namespace ZibPresetMenu
{
namespace
{
struct SkinNames
{
    const char* normal;
    const char* hover;
    const char* pressed;
};

// The row order follows the Kind values 0 to 3, as the constructor indexes this table by kind.
constexpr SkinNames skinNames[] = {
    {"UndoNormal_svg", "UndoOver_svg", "UndoDown_svg"},
    {"RedoNormal_svg", "RedoOver_svg", "RedoDown_svg"},
    {"PrevNormal_svg", "PrevOver_svg", "PrevDown_svg"},
    {"NextNormal_svg", "NextOver_svg", "NextDown_svg"},
};
} // namespace

ArrowButton::ArrowButton (int kindToUse)
    : juce::Button ("ArrowButton")
    , kind (kindToUse)
{
    // An out-of-range kind leaves all three skins null, so the button draws nothing until setSkins
    // gives it some.
    if (!juce::isPositiveAndBelow (kind, (int) std::size (skinNames)))
        return;

    const auto& names = skinNames[kind];
    normalSkin = PresetArt::createDrawable (names.normal);
    hoverSkin = PresetArt::createDrawable (names.hover);
    pressedSkin = PresetArt::createDrawable (names.pressed);
}

ArrowButton::~ArrowButton() = default;

void ArrowButton::setSkins (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> hover,
                            std::unique_ptr<juce::Drawable> pressed)
{
    normalSkin = std::move (normal);
    hoverSkin = std::move (hover);
    pressedSkin = std::move (pressed);
    repaint();
}

void ArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Pressed wins over hover. A missing skin for the current state draws nothing rather than
    // falling back to the normal skin.
    const auto* skin = pressed.load() ? pressedSkin.get() : hovered.load() ? hoverSkin.get() : normalSkin.get();

    // Disabled buttons draw at 0.35 opacity.
    if (skin != nullptr)
        skin->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, isEnabled() ? 1.0f : 0.35f);
}

void ArrowButton::mouseEnter (const juce::MouseEvent& e)
{
    // A disabled button never becomes hovered, but mouseExit always clears the flag.
    if (isEnabled())
        hovered = true;

    juce::Button::mouseEnter (e);
    repaint();
}

void ArrowButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Button::mouseExit (e);
    repaint();
}

void ArrowButton::mouseDown (const juce::MouseEvent& e)
{
    // Likewise, a press only counts while the button is enabled.
    if (isEnabled())
        pressed = true;

    juce::Button::mouseDown (e);
    repaint();
}

void ArrowButton::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before the base call, so the flag is reset even if the click deletes the button.
    pressed = false;

    // The base may fire the click, whose action may delete this button.
    const juce::Component::SafePointer<ArrowButton> safeThis (this);
    juce::Button::mouseUp (e);

    if (safeThis != nullptr)
        repaint();
}
} // namespace ZibPresetMenu
