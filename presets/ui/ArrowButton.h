#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace ZibPresetMenu
{
/** A square button drawn from one of four sets of skins: 0 undo, 1 redo, 2 previous, 3 next.
    Kinds 0 and 2 have their hover and pressed background rounded on the left, 1 and 3 on the right.

    Message thread only; the hover and press flags may be read from any thread.
*/
class ArrowButton final : public juce::Button
{
public:
    enum Kind
    {
        undo = 0,
        redo = 1,
        previous = 2,
        next = 3
    };

    /** A kind outside 0 to 3 gives a button without skins. */
    explicit ArrowButton (int kind);
    ~ArrowButton() override;

    int getKind() const noexcept { return kind; }

    /** Replaces the three skins; a state without one draws nothing. */
    void setSkins (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> hover,
                   std::unique_ptr<juce::Drawable> pressed);

    const juce::Drawable* getNormalSkin() const noexcept { return normalSkin.get(); }
    const juce::Drawable* getHoverSkin() const noexcept { return hoverSkin.get(); }
    const juce::Drawable* getPressedSkin() const noexcept { return pressedSkin.get(); }
    bool isHovered() const noexcept { return hovered.load(); }
    bool isPressed() const noexcept { return pressed.load(); }

    void paintButton (juce::Graphics&, bool shouldDrawAsHighlighted, bool shouldDrawAsDown) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    const int kind;
    std::atomic<bool> hovered{false}, pressed{false};
    std::unique_ptr<juce::Drawable> normalSkin, hoverSkin, pressedSkin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};
} // namespace ZibPresetMenu
