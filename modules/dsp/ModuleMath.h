#pragma once

#include <algorithm>
#include <cmath>

// Small numeric helpers shared by the built-in modules.
namespace Tessavon::CppFx
{
inline constexpr double defaultSampleRate = 44100.0;

/** A rate of 0 or less (or not a number) means 44100 Hz. */
inline double sanitiseSampleRate (double sampleRate) noexcept
{
    return sampleRate > 0.0 ? sampleRate : defaultSampleRate;
}

/** The highest frequency a filter is designed for at a rate: just below half the rate, where the
    designs would put their poles on the unit circle. */
inline double maximumDesignFrequency (double sampleRate) noexcept
{
    return 0.49 * sampleRate;
}

/** Samples of the 10 ms parameter ramp at this rate. */
inline int parameterRampLength (double sampleRate) noexcept
{
    return (int) std::floor (0.01 * sampleRate);
}

/** Parameter values that are not finite are ignored by every module. */
inline bool isUsableParameterValue (float value) noexcept
{
    return std::isfinite (value);
}

/** Rounds halves away from zero (2.5 -> 3, -2.5 -> -3). */
inline double roundHalfAwayFromZero (double value) noexcept
{
    return std::round (value);
}

/** Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4). */
inline double roundHalfToEven (double value) noexcept
{
    const auto lower = std::floor (value);
    const auto fraction = value - lower;

    if (fraction < 0.5)
        return lower;

    if (fraction > 0.5)
        return lower + 1.0;

    return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

/** Clamps to [minimum, maximum] and snaps to the nearest step counted from the minimum, halves
    away from zero; the top step always lands on the maximum. A step of 0 or less only clamps. */
inline double snapToStep (double value, double minimum, double maximum, double step) noexcept
{
    value = std::clamp (value, minimum, maximum);

    if (!(step > 0.0))
        return value;

    const auto k = roundHalfAwayFromZero ((value - minimum) / step);

    if (k <= 0.0)
        return minimum;

    if (k >= roundHalfAwayFromZero ((maximum - minimum) / step))
        return maximum;

    return std::clamp (minimum + k * step, minimum, maximum);
}

/** std::min of start and every value of a block, taken in four independent chains rather than one.
    Values that are not a number are passed over either way, and with start at 0 or below (as for
    gain reductions) a zero never replaces it, so the result is that of one loop in order. */
inline double lowestOf (const double* values, int numValues, double start) noexcept
{
    double lowest[4] = {start, start, start, start};
    int i = 0;

    for (; i + 4 <= numValues; i += 4)
        for (int lane = 0; lane < 4; ++lane)
            lowest[lane] = std::min (lowest[lane], values[i + lane]);

    for (; i < numValues; ++i)
        lowest[0] = std::min (lowest[0], values[i]);

    return std::min (std::min (lowest[0], lowest[1]), std::min (lowest[2], lowest[3]));
}

/** The oversampling factors offered by the modules that offer a choice of them. */
inline constexpr int oversamplingChoices[] = {2, 4, 8, 16};
inline constexpr int numOversamplingChoices = 4;

/** Choice `index` of oversamplingChoices, or 1 outside the list. */
inline int oversamplingChoice (int index) noexcept
{
    return index >= 0 && index < numOversamplingChoices ? oversamplingChoices[index] : 1;
}

/** The smallest power of two not below the value (1 for values below 2). */
inline int nextPowerOfTwo (int value) noexcept
{
    int size = 1;

    while (size < value)
        size <<= 1;

    return size;
}

/** 10^(dB / 20). */
inline double decibelsToGain (double decibels) noexcept
{
    return std::pow (10.0, decibels * 0.05);
}
} // namespace Tessavon::CppFx
