#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Mavrel
{
/** A slider that takes its style from its shape: a horizontal fader when more than twice as wide
    as high, a vertical one when more than twice as high as wide, else a rotary knob dragged either
    way. It draws one frame of a filmstrip for its value when it has one, else draws through its
    look-and-feel. Message thread only. */
class AutoOrientationSlider : public juce::Slider
{
public:
    /** Hears the style that a resize chose, once it changed. */
    class StyleListener
    {
    public:
        virtual ~StyleListener() = default;
        virtual void sliderStyleChanged (AutoOrientationSlider& slider, juce::Slider::SliderStyle newStyle) = 0;
    };

    AutoOrientationSlider();

    /** The style for a slider of that size: horizontal for w > 2h, vertical for 2w < h, else
        rotary (exactly twice as wide stays rotary). */
    static juce::Slider::SliderStyle styleForSize (int width, int height);

    /** The horizontal styles (linear, bar, two and three values) and the vertical ones. */
    static bool isHorizontalStyle (juce::Slider::SliderStyle style);
    static bool isVerticalStyle (juce::Slider::SliderStyle style);

    /** Whether the slider counts as a fader: by its shape while the style follows it, else by its
        style. */
    bool isLinear() const;

    /** Paints from the filmstrip: `numFrames` frames side by side or stacked, read backwards when
        flipped. A null image or a count below 1 paints through the look-and-feel. */
    void setFilmStrip (const juce::Image& image, int numFrames, bool framesSideBySide, bool flipped);
    void clearFilmStrip() { setFilmStrip ({}, 0, false, false); }

    /** The frame the value shows, -1 while the slider has no filmstrip. */
    int getFilmStripFrame();

    void addStyleListener (StyleListener* listener) { styleListeners.add (listener); }
    void removeStyleListener (StyleListener* listener) { styleListeners.remove (listener); }

    void paint (juce::Graphics& g) override;

    /** Chooses the style from the bounds while `autoOrientation` is set, tells the listeners when it
        changed, then lays the slider out. */
    void resized() override;

    bool autoOrientation = true;

private:
    juce::Image filmStrip;
    int numImages = 0;
    bool horizontalStrip = false;
    bool flipStrip = false;
    juce::ListenerList<StyleListener> styleListeners;

    JUCE_DECLARE_NON_COPYABLE (AutoOrientationSlider)
};
} // namespace Mavrel
