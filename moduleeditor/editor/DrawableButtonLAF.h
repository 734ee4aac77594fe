#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Draws a toggle button from eight drawables, one per toggle state (off, on) and interaction
    state (disabled, idle, under the mouse, pressed); any of them may be missing. Each drawable is
    placed by its view box, centred in the button and scaled down to fit but never up; then
    `drawToggleButtonOverlay` draws over it.

    A button whose property "holdOnlyMomentaryRender" is set shows its idle picture while on and
    has no pressed picture while off. A missing picture of an enabled state is drawn as a white
    outline with the button's name (opaque when on, half transparent when off) and nothing over
    it. A disabled state without its picture shows the idle picture of its toggle state stretched
    over the button at `disabledOpacity` (or the outline at alpha 0.3 when that is missing too).

    Every user owns its own instance. Message thread only. */
class DrawableButtonLAF : public juce::LookAndFeel_V4
{
public:
    using DrawablePtr = std::unique_ptr<juce::Drawable>;

    enum Interaction
    {
        disabled = 0,
        idle = 1,
        over = 2,
        down = 3
    };

    /** Takes ownership of every drawable. */
    DrawableButtonLAF (DrawablePtr offDisabled, DrawablePtr offNormal, DrawablePtr offOver, DrawablePtr offDown,
                       DrawablePtr onDisabled, DrawablePtr onNormal, DrawablePtr onOver, DrawablePtr onDown);
    ~DrawableButtonLAF() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** Drawn last, over the picture, in the button's bounds (0, 0, width, height); nothing here. */
    virtual void drawToggleButtonOverlay (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<float> bounds,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    /** The state whose drawable a button in this state shows. */
    static Interaction getInteractionFor (const juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown);

    /** The drawable of a toggle and interaction state; null when that state has none. */
    const juce::Drawable* getDrawable (bool on, Interaction interaction) const noexcept;

    /** The drawable drawn for a button's state; null when that state has none. */
    const juce::Drawable* getDrawableFor (const juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown) const;

    /** A drawable's view box where it has one, else its bounds. */
    static juce::Rectangle<float> getSourceArea (const juce::Drawable& drawable);

    float disabledOpacity = 0.5f;
    juce::RectanglePlacement disabledPlacement{juce::RectanglePlacement::stretchToFit};
    bool drawNameWhenMissing = true;

    /** The first off-state drawable that exists (disabled, idle, over, down); null for none. The
        module editor sizes its buttons by its proportions. */
    const juce::Drawable* getFirstOffStateDrawable() const noexcept;

private:
    void drawMissing (juce::Graphics& g, juce::ToggleButton& button, float alpha) const;

    // Destroyed from onDown back to offDisabled.
    DrawablePtr offDisabled, offNormal, offOver, offDown;
    DrawablePtr onDisabled, onNormal, onOver, onDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableButtonLAF)
};
