#pragma once

#include "widgets/FpsLimiter.h"
#include "widgets/OscilloscopeProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <utility>

namespace QZ::Oscilloscope
{
/** The oscilloscope's component. On every vertical blank its ChannelInfo draws the captured
    slice into an off-screen image and the Display repaints: the image over an optional
    background, under an optional shine and inside an optional mask outline, in place (Trigger
    and Static) or scrolled so that the newest column stands at the right edge (Free). The traces
    share one band, or two stacked bands with stereo splitting. The Display keeps the aspect
    ratio of its images, and mirrors its mode and absolute mode in two values.

    Message thread only; the time signature is guarded as a pair for the renderer.
*/
class Display : public juce::Component, public juce::Timer, private Processor::Listener, private juce::Value::Listener
{
public:
    explicit Display (Processor& processor);
    ~Display() override;

    /** 0 Free, 1 Trigger, 2 Static. */
    void setDisplayMode (int mode);
    void setAbsoluteWaveform (bool absolute);

    void setBackgroundImage (const juce::Image& image);
    void setShineImage (const juce::Image& image);

    /** Takes the mask; its outline clips the waveform. Nothing is laid out or repainted. */
    void setMaskDrawable (std::unique_ptr<juce::Drawable> mask);

    /** Fixes the aspect ratio from the background, else the shine, else `defaultAspect`, and lays out again. */
    void getAspectRatio();

    void setTimeSignature (int numerator, int denominator);
    std::pair<int, int> getTimeSignature() const;

    /** The band trace i is drawn in. */
    juce::Rectangle<int> getTraceBand (int traceIndex) const;

    juce::Rectangle<int> getPlotArea() const;
    float getFixedAspectRatio() const noexcept { return (float) constrainer.getFixedAspectRatio(); }

    /** What each vertical blank does: render a frame (unless the limiter skips it) and repaint. */
    void renderVBlank();

    const FrameClock& getFrameClock() const noexcept { return clock; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override {}

    /** Not 0: the traces are laid out in two stacked bands. Call resized() after changing it. */
    std::atomic<float> splitStereo{0.0f};

    /** Width / height without images; 0 for no fixed ratio. Call getAspectRatio() after changing it. */
    float defaultAspect = 1.7f;

    /** Kept for the owner; neither drawn nor used for the aspect ratio. */
    std::unique_ptr<juce::Drawable> fallbackDrawable;

    /** Optional limit of the rendering rate; with a target of 0 every vertical blank renders. */
    FpsLimiter frameLimiter;

    /** Display mode + 1 (1 Free, 2 Trigger, 3 Static), and absolute mode. */
    juce::Value modeValue, absoluteValue;

    const juce::StringArray modeNames{"Free", "Trigger", "Static"};

private:
    friend class ChannelInfo;

    void channelLayoutChanged() override { resized(); }
    void valueChanged (juce::Value&) override;
    void resetTraceDrawing();
    void drawFitted (juce::Graphics& g, const juce::Image& image) const;

    mutable juce::SpinLock timeSignatureLock;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    FrameClock clock;
    Processor* processor;
    ChannelInfo* channelInfo;
    std::unique_ptr<juce::Drawable> maskDrawable;
    juce::Path maskOutline;
    juce::Image backgroundImage;
    juce::Image shineImage;
    juce::Rectangle<int> bounds;
    juce::ComponentBoundsConstrainer constrainer;
    juce::Rectangle<int> plotArea; // read by the ChannelInfo under its imageLock
    juce::VBlankAttachment vBlankAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Display)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace QZ::Oscilloscope
