#pragma once

namespace Tessavon::CppFx
{
/** Block passes of the transcendental functions the modules need per sample, and the range check
    of a block, vectorised with
    Highway and dispatched at run time to the widest instructions the processor has. Each result is
    within a few units in the last place of the libm formula it replaces. Input and output may be
    the same array; nothing is allocated. */
struct VectorMath
{
    /** Level in dB of each linear level: 20 log10 (max (level, 1e-10)) for a positive level, -999
        for a level of 0 or below (and for NaN). */
    static void levelsToDecibels (const double* levels, double* decibels, int numValues) noexcept;

    /** 20 log10 (value) of each positive value; NaN stays NaN. */
    static void decibels (const double* values, double* decibels, int numValues) noexcept;

    /** Gain in dB of each gain: 20 log10 (gain) below 1, -240 for a gain of 1e-12 or below, and 0
        from 1 up (and for NaN). */
    static void gainsToDecibels (const double* gains, double* decibels, int numValues) noexcept;

    /** 10^(dB / 20) of each value, computed as exp (dB ln 10 / 20). */
    static void decibelsToGains (const double* decibels, double* gains, int numValues) noexcept;

    /** The square root of each value, correctly rounded as std::sqrt. */
    static void squareRoots (const double* values, double* results, int numValues) noexcept;

    /** exp of each value. */
    static void exp (const double* values, double* results, int numValues) noexcept;

    /** tanh of each value. */
    static void tanh (const double* values, double* results, int numValues) noexcept;

    /** True when every value is finite and within ±limit: one pass without branches. */
    static bool allWithin (const double* values, int numValues, double limit) noexcept;
};
} // namespace Tessavon::CppFx
