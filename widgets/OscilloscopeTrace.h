#pragma once

#include "compat/LinearSmoothedValue.h"
#include "widgets/OscilloscopeChannelInfo.h"

namespace QZ::Oscilloscope
{
/** One drawn signal (one channel of one source): its ring of samples, its drawing state and its
    settings. Each sweep step folds a sample into the current pixel column; when the sweep leaves
    the column, the column is drawn as one segment from its minimum to its maximum, or, in
    absolute mode, as a bar up to its peak envelope in decibels.

    Drawing runs on the message thread under the owner's captureLock. The settings that the owner
    changes while audio runs are atomic.
*/
class ChannelInfo::Trace
{
public:
    Trace (Processor& processor, ChannelInfo& owner);

    void setColour (juce::Colour c) noexcept { colour = c.getARGB(); }
    juce::Colour getColour() const noexcept { return juce::Colour (colour.load()); }

    /** The envelope's step count for a new rate; the envelope stops ramping. */
    void resetRamp (double sampleRate);

    /** The envelope's fall time; applied at once when a rate is known. */
    void setRampSeconds (float seconds);

    /** Column minimum and maximum back to the zero level. */
    void resetColumn() noexcept { columnMin = columnMax = zeroLevel; }

    /** Draws the zero line into the owner's image. */
    void updateZeroLineForInput();
    void drawZeroLineInto (juce::Graphics& g) const;

    /** One block of the sweep: the range's samples, then the zero level for the steps that the
        ring could not fill. NaN samples are skipped without advancing. */
    void drawSamples (juce::Graphics& g, int count, const ReadRange& range);

    /** One sweep step at position x, which advances. */
    void addSample (float v, float& x, juce::Graphics& g);

    float lastX = 0.0f;
    Processor* processor;
    ChannelInfo* owner;
    compat::LinearSmoothedValue<float> envelope;
    std::atomic<float> rampSeconds{0.005f};
    double rampSampleRate = 0.0;
    juce::Array<float> ring;
    juce::Rectangle<int> pixelArea;
    juce::Rectangle<int> componentArea;
    float columnMin = 0.0f, columnMax = 0.0f;
    float previous = 0.0f;
    float envelopeMin = 0.0f, envelopeMax = 0.0f;
    int lastDrawnPixel = 0;
    std::atomic<juce::uint32> colour{0};
    juce::NormalisableRange<float> dbRange{-100.0f, 12.0f, 1.0f, 1.0f, false};
    std::atomic<float> thickness{1.0f};
    float zeroLevel = 0.0f;
    std::atomic<bool> drawZeroLine{true};
    std::atomic<bool> drawZeroCrossings{true};
    std::atomic<bool> absolute{false};

private:
    float nextEnvelope (float magnitude);
    void drawColumn (juce::Graphics& g, int pxFrom, int pxNew, float env) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Trace)
};
} // namespace QZ::Oscilloscope
