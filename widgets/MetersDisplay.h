#pragma once

#include "compat/ListenerList.h"
#include "widgets/audio/MetersLevelState.h"
#include "widgets/audio/MetersProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace QZ::Meters
{
/** The level meter: one bar per channel of a Processor (at most 64), horizontal or vertical over a
    skewed decibel range, coloured in three zones split by `threshold` and `upperZoneStart`,
    optionally clipped to a shape, drawn from a filmstrip image instead, or snapped to segments,
    with a numeric scale beside or over the bars.

    Blocks arrive through the Processor on the audio thread (LevelState::newBlock); a 33 ms timer
    on the message thread moves the levels and repaints when they changed. Everything else runs
    on the message thread, except `threshold`, which any thread may set. The processor may be
    destroyed first: the display then shows 0 dB and, after its next layout, no bars. */
class Display : public juce::Component, public juce::Timer, public juce::ComponentListener, public Processor::Listener
{
public:
    using Mode = LevelState::Mode;

    enum Orientation
    {
        horizontal = 0,
        vertical = 1
    };

    enum ColourIds
    {
        lowColourId = 0,
        midColourId = 1,
        highColourId = 2,
        trackColourId = 3,
        scaleTextColourId = 4
    };

    /** Told when the ramp time or the mode changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void meterSettingsChanged (Display* display) = 0;
    };

    Display (Processor& processor, const Orientation& orientation, const Mode& mode);
    ~Display() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** Posts a relayout to the message thread (called under the processor's listener lock). */
    void numChannelsChanged (int numChannels) override;
    /** Called by the tick whenever a shown level changed, before the repaint. */
    virtual void levelsChanged() {}
    void newBlock (const juce::AudioBuffer<double>& block) override;
    void newBlock (const juce::AudioBuffer<float>& block) override;
    /** The 33 ms tick. */
    void timerCallback() override;

    //==============================================================================
    /** Range in dB (interval 0.01); drops the scale marks outside it and resets the levels. */
    void setRange (float minimumDb, float maximumDb, float skew);
    /** Replaces the scale marks, without a range check. */
    void setScaleMarks (const juce::Array<float>& marksDb);
    /** The drawable's outline clips every bar; without keepInside the drawable's bounds are
        added as a rectangle, so that even-odd winding clips to the bounds outside the shape.
        Null removes the shape. */
    void setMeterShape (juce::Drawable* shape, bool keepInside);
    /** Draws frames of the filmstrip instead of bars. A count of 0 or less takes as many square
        frames as fit along the longer side. */
    void setMeterImage (const juce::Image& image, int numFrames, bool reverse);

    void setReductionMode (bool shouldMeasureReduction);
    void setRampTimeInSeconds (double seconds);
    void setMode (Mode newMode);
    void setRampCurveEnabled (bool shouldBeEnabled);
    void setRampCurveAmount (double amount);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    //==============================================================================
    float getShownLevelDb (int channel) const noexcept { return levels.getShownLevelDb (channel); }
    Mode getMode() const noexcept { return levels.getMode(); }
    bool isReductionMode() const noexcept { return levels.isReductionMode(); }
    double getRampTimeInSeconds() const noexcept { return levels.getRampTimeInSeconds(); }
    const juce::NormalisableRange<float>& getRange() const noexcept { return range; }
    const juce::Array<float>& getScaleMarks() const noexcept { return scaleMarks; }
    const juce::Array<juce::Rectangle<int>>& getBarRectangles() const noexcept { return barRectangles; }
    const juce::Array<juce::Rectangle<float>>& getScaleRectangles() const noexcept { return scaleRectangles; }
    const juce::Array<float>& getSegmentEdges() const noexcept { return segmentEdges; }
    const juce::Path& getMeterShape() const noexcept { return meterShape; }
    int getNumFrames() const noexcept { return numFrames; }
    bool areFramesHorizontal() const noexcept { return framesHorizontal; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    /** How many layouts resized has made so far. */
    int getNumLayouts() const noexcept { return numLayouts; }

    /** The scale's text height: scaleSize times the height (horizontal) or width (vertical) when
        at most 1, else scaleSize pixels. */
    float getScaleTextHeight() const noexcept;

    //==============================================================================
    // Settings that owners assign directly; a relayout (resized) must follow a change of
    // scalePosition, scaleSize, barGap, orientation, numSegments or scaleFont.
    std::unique_ptr<juce::Drawable> backgroundDrawable;
    std::unique_ptr<juce::Drawable> foregroundDrawable;
    juce::Font scaleFont{14.0f};
    float scaleSize = 0.16f;
    int scalePosition = juce::Justification::centred;
    Orientation orientation;
    float barGap = 0.1f;
    std::atomic<float> threshold{-6.0f};
    float upperZoneStart = 0.0f;
    int numSegments = 0;

protected:
    LevelState levels;
    juce::WeakReference<Processor> processor;

private:
    void layOutScale (juce::Rectangle<int>& barsArea);
    void layOutBars (juce::Rectangle<int> barsArea);
    void paintFrame (juce::Graphics& g, juce::Rectangle<float> bar, float proportion) const;
    void paintBar (juce::Graphics& g, juce::Rectangle<float> bar, float proportion, float thresholdProportion,
                   float upperProportion) const;
    void paintScale (juce::Graphics& g) const;
    void clipToShape (juce::Graphics& g, juce::Rectangle<float> bar) const;
    float snapToSegment (float end) const noexcept;

    compat::ListenerList<Listener> listeners;
    juce::NormalisableRange<float> range;
    std::array<juce::Colour, 5> colours;

    juce::Image meterImage;
    int numFrames = 0;
    bool framesHorizontal = false;
    bool reverseFrames = false;
    int frameWidth = 0, frameHeight = 0;
    int numLayouts = 0;

    juce::Array<juce::Rectangle<int>> barRectangles;
    juce::Path meterShape;
    juce::Array<float> scaleMarks{-60.0f, -40.0f, -30.0f, -24.0f, -18.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f};
    juce::Array<juce::Rectangle<float>> scaleRectangles;
    juce::Array<float> segmentEdges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace QZ::Meters
