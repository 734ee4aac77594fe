#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"

namespace Tessavon::CppFx::Filter
{
enum class Shape
{
    lowpass = 0,
    highpass,
    peak,
    notch,
    lowShelf,
    highShelf
};

/** The biquad of one filter shape, with the values it was designed for and a redesign countdown
    that lets a gliding value reach the coefficients at most once per interval. */
class ShapeSection
{
public:
    explicit ShapeSection (Shape sectionShape) noexcept
        : shape (sectionShape)
    {
    }

    /** Q for a resonance in percent, for this section's shape. */
    static double resonanceToQ (Shape shape, double resonancePercent) noexcept;

    /** Clears the history, returns to the identity and redesigns at the next use. */
    void reset (int redesignInterval) noexcept;

    /** Applies the redesign rule for one sample's frequency, Q and linear gain. */
    void update (double frequency, double q, double linearGain, double sampleRate) noexcept;

    /** True when update would leave the design as it is for these values, at every sample. */
    bool restsAt (double frequency, double q, double linearGain) const noexcept
    {
        return countdown >= 0 && frequency == designedFrequency && q == designedQ
               && (usesGain() ? linearGain : 1.0) == designedGain;
    }

    /** process over a block of both channels (either may be null), one sample of each in turn. */
    void processPair (double* left, double* right, int numSamples) noexcept
    {
        DirectFormBiquad::processPair (coefficients, history, left, right, numSamples);
    }

    /** Runs one sample of a channel (0 or 1) through the biquad. */
    double process (int channel, double x) noexcept { return history[channel].processSample (coefficients, x); }

    /** True while both channels' histories are in the audio range. */
    bool isInRange() const noexcept { return history[0].isInRange() && history[1].isInRange(); }

    /** Clears both channels' histories, keeping the design. */
    void clearHistory() noexcept
    {
        history[0].reset();
        history[1].reset();
    }

    /** True when the shape's response depends on the gain. */
    bool usesGain() const noexcept;

    double getDesignedFrequency() const noexcept { return designedFrequency; }

private:
    void design (double frequency, double q, double linearGain, double sampleRate) noexcept;

    Shape shape;
    DirectFormBiquad history[2];
    BiquadCoefficients coefficients;
    double designedFrequency = 0.0, designedQ = 1.0, designedGain = 1.0;
    int countdown = -1;
    int interval = 1;
};
} // namespace Tessavon::CppFx::Filter
