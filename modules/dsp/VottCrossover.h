#pragma once

#include <array>

namespace Tessavon::CppFx::Vott
{
/** Splits a stereo signal into low, mid and high bands with first-order allpass and cascaded
    one-pole lowpass sections. The three bands sum to the input passed through two allpasses, so
    the split is flat in magnitude. The split frequencies glide towards new values. */
class Crossover
{
public:
    struct Bands
    {
        double low = 0.0, mid = 0.0, high = 0.0;
    };

    /** Zeroes the filter states and lets the next coefficients be taken without gliding. */
    void reset (double sampleRate) noexcept;

    /** Moves the coefficients towards the two split frequencies (given in either order). */
    void updateCoefficients (double frequencyA, double frequencyB) noexcept;

    /** Takes the coefficients of the two split frequencies at once, keeping the filter states. */
    void settleAt (double frequencyA, double frequencyB) noexcept;

    /** Zeroes the filter states, keeping the coefficients. */
    void clearStates() noexcept;

    bool areStatesInRange() const noexcept;

    /** True while updateCoefficients with these frequencies would change nothing: the glide has
        come to rest on them. */
    bool isSettledAt (double frequencyA, double frequencyB) const noexcept;

    /** Splits one sample of a channel (0 or 1). */
    Bands split (int channel, double input) noexcept;

    /** split over a block of both channels with the current coefficients: bands[band][channel][i]
        for band 0 (low), 1 (mid) and 2 (high). Both channels run in one register. */
    template <int capacity>
    void splitBlock (const double* left, const double* right, double (&bands)[3][2][capacity], int numSamples) noexcept
    {
        splitBlock (left, right, bands[0][0], bands[0][1], bands[1][0], bands[1][1], bands[2][0], bands[2][1],
                    numSamples);
    }

private:
    void splitBlock (const double* left, const double* right, double* lowLeft, double* lowRight, double* midLeft,
                     double* midRight, double* highLeft, double* highRight, int numSamples) noexcept;

    struct Coefficients
    {
        double allpassLow = 0.0, lowpassLow = 0.0, allpassHigh = 0.0, lowpassHigh = 0.0;
    };

    static void computeSection (double frequency, double sampleRate, double& allpass, double& lowpass) noexcept;

    double rate = 44100.0, glide = 0.0;
    Coefficients coefficients, target;
    double lastFrequencyA = -1.0, lastFrequencyB = -1.0;
    bool coefficientsSet = false;
    std::array<std::array<double, 7>, 2> states{};
};
} // namespace Tessavon::CppFx::Vott
