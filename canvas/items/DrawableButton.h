#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::Pellomir
{
/** The widget of the button items: a drawable button fitted to its images that draws a caption
    over them and can act only while held. A hold press (a press without Ctrl, where Ctrl is
    Command) shows "on", tells `holdCallback` true, and at the release, whatever keys are then
    down, shows "off" and tells it false; a press with Ctrl is an ordinary click, after which
    `holdReadBack` shows the held value again. Message thread only. */
class DrawableButton : public juce::DrawableButton
{
public:
    /** The colour id of the caption while the button is hovered or pressed. */
    static constexpr int textColourOverId = 0x1000104;

    DrawableButton();

    void setHoldOnly (bool shouldHoldOnly);
    bool isHoldOnly() const noexcept { return holdOnly; }
    bool isHeld() const noexcept { return held; }

    /** Ends a hold in progress as a release does; false when none was in progress. */
    bool releaseHold();

    /** The caption's font and justification flags. */
    void setCaptionFont (const juce::Font& newFont, int newJustification);
    const juce::Font& getCaptionFont() const noexcept { return font; }
    int getCaptionJustification() const noexcept { return justification; }

    /** The caption's colour: on or off by the toggle state; while highlighted the over colour
        when it has alpha, else that colour brighter by 0.4, or darker by 0.2 when brightening
        leaves it as it is (white). */
    juce::Colour getCaptionColour (bool highlighted) const;

    /** Whether the caption shows its highlight: enabled, not a held "on", and under the mouse or
        pressed. */
    bool isCaptionHighlighted() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void colourChanged() override;

    /** The caption, over the state drawables, into the image bounds on one line. */
    void paintOverChildren (juce::Graphics& g) override;

    std::function<void (bool isDown)> holdCallback;
    std::function<void()> holdReadBack;

private:
    static bool isPlainHoldPress (const juce::MouseEvent& event);

    juce::Colour textColourOff, textColourOn, textColourOver;
    juce::Font font;
    int justification = juce::Justification::centred;
    bool holdOnly = false;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (DrawableButton)
};
} // namespace Tessavon::Pellomir
