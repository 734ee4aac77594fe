#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The look of a knob: a background stretched over the slider, a value arc cut out of the
    outline of a ring-shaped mask (stretched the same way), and a handle turned to the value. The
    arc runs from the start angle to the value, or from the middle of the travel to the value, or
    is not drawn; its colour follows the slider's enabled and hovered state. An end dot at the
    value may be drawn with the arc; `drawRotarySliderOverlay` draws last.

    Every user owns its own instance. Message thread only. */
class RoundedRotaryArcLAF : public juce::LookAndFeel_V4
{
public:
    /** Takes ownership of the background and the handle; of the mask, which stays with the
        caller, only the outline is kept. Any of them may be null. With both flags set the arc runs
        from the start. */
    RoundedRotaryArcLAF (std::unique_ptr<juce::Drawable> background, const juce::Drawable* mask, juce::Colour arcColour,
                         juce::Colour arcColourHovered, juce::Colour arcColourDisabled, bool arcFromStart,
                         bool centreFill, std::unique_ptr<juce::Drawable> handle);
    ~RoundedRotaryArcLAF() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Drawn last, over the knob, in the slider's bounds; nothing here. */
    virtual void drawRotarySliderOverlay (juce::Graphics& g, juce::Slider& slider, bool hovered, bool pressed,
                                          juce::Rectangle<float> bounds, float sliderPosProportional,
                                          float rotaryStartAngle, float rotaryEndAngle);

    /** The end dot's diameter and its centre's distances from the slider centre, as parts of the
        slider height. */
    virtual float getArcEndDotDiameter() const { return 0.12f; }
    virtual float getArcEndDotRadiusX() const { return 0.38f; }
    virtual float getArcEndDotRadiusY() const { return 0.38f; }
    virtual bool shouldDrawArcEndDot() const { return true; }

    /** The arc for a value, in slider coordinates: empty when no arc is drawn. */
    juce::Path getArcPath (float width, float height, float angle, float rotaryStartAngle, float rotaryEndAngle) const;

    juce::Colour getArcColour() const noexcept { return arcColour; }
    juce::Colour getArcColourHovered() const noexcept { return arcColourHovered; }
    juce::Colour getArcColourDisabled() const noexcept { return arcColourDisabled; }
    const juce::Path& getMaskPath() const noexcept { return maskPath; }
    const juce::Drawable* getBackground() const noexcept { return background.get(); }
    const juce::Drawable* getHandle() const noexcept { return handle.get(); }
    bool drawsArcFromStart() const noexcept { return arcFromStart; }
    bool drawsCentreFill() const noexcept { return centreFill; }

private:
    juce::Colour arcColour, arcColourHovered, arcColourDisabled;
    juce::Path maskPath;
    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> handle;
    bool arcFromStart = true;
    bool centreFill = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedRotaryArcLAF)
};
