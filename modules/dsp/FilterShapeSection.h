#pragma once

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

    /** Runs one sample of a channel (0 or 1) through the biquad. */
    double process (int channel, double x) noexcept
    {
        auto& h = history[channel];
        const auto y = b0 * x + b1 * h.x1 + b2 * h.x2 - a1 * h.y1 - a2 * h.y2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    /** True when the shape's response depends on the gain. */
    bool usesGain() const noexcept;

    double getDesignedFrequency() const noexcept { return designedFrequency; }

private:
    void design (double frequency, double q, double linearGain, double sampleRate) noexcept;

    struct History
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    Shape shape;
    History history[2];
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double designedFrequency = 0.0, designedQ = 1.0, designedGain = 1.0;
    int countdown = -1;
    int interval = 1;
};
} // namespace Tessavon::CppFx::Filter
