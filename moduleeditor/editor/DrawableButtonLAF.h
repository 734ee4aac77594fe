#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Draws a toggle button from eight drawables, one per toggle state (off, on) and interaction
    state (disabled, idle, under the mouse, pressed); any of them may be missing, and a missing one
    draws nothing. A button whose property "holdOnlyMomentaryRender" is set shows its idle picture
    while on and has no pressed picture while off. Each drawable keeps its proportions and is
    centred in the button, scaled down to fit but never up.

    Every user owns its own instance. Message thread only. */
class DrawableButtonLAF : public juce::LookAndFeel_V4
{
public:
    using DrawablePtr = std::unique_ptr<juce::Drawable>;

    /** Takes ownership of every drawable. */
    DrawableButtonLAF (DrawablePtr offDisabled, DrawablePtr offNormal, DrawablePtr offOver, DrawablePtr offDown,
                       DrawablePtr onDisabled, DrawablePtr onNormal, DrawablePtr onOver, DrawablePtr onDown);
    ~DrawableButtonLAF() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** Drawn last, over the picture, in the button's bounds; nothing here. */
    virtual void drawToggleButtonOverlay (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<float> bounds,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    /** The drawable drawn for a state; null when that state has none. */
    const juce::Drawable* getDrawableFor (const juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown) const;

private:
    // Destroyed from onDown back to offDisabled.
    DrawablePtr offDisabled, offNormal, offOver, offDown;
    DrawablePtr onDisabled, onNormal, onOver, onDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableButtonLAF)
};
