/*
 * Applies a macro position to an assigned parameter through one of four curves. The position is
 * clamped and can be mirrored into a triangle. The slope, -100 ... 100, becomes either k in -0.9
 * ... 0.9 or a threshold or window, and most results are clamped to 0 ... 1.
 */
#include "parameters/MappingCurve.h"

#include <algorithm>
#include <cmath>

namespace Tessavon
{
namespace
{
double clampUnit (double x) noexcept
{
    return std::isnan (x) ? 0.0 : std::clamp (x, 0.0, 1.0);
}

double bendCurve (double x, double k) noexcept
{
    // k = 0 gives the identity, and both ends stay fixed; with k = 0.9 and x = 0.5 the result is
    // 0.5 * 1.9 / 1.0 = 0.95.
    const auto denominator = 1.0 - k + 2.0 * k * x;
    return denominator == 0.0 ? 0.0 : x * (1.0 + k) / denominator;
}

double symmetricCurve (double x, double k) noexcept
{
    const auto u = 2.0 * x - 1.0;
    const auto denominator = 1.0 - k + 2.0 * k * std::abs (u);
    return denominator == 0.0 ? 0.5 : 0.5 * (1.0 + u * (1.0 + k) / denominator);
}

double stepCurve (double x, int slope) noexcept
{
    // Slope -100 gives threshold 0, slope 0 gives 0.5, and slope 100 gives 1.
    const auto threshold = (slope + 100) * 0.005;
    return x > threshold ? 1.0 : 0.0;
}

double squaredWindowCurve (double x, int slope) noexcept
{
    // Slope 0 gives the window 0 ... 1, so the result is x squared. Slope 50 gives 0.45 ... 1, and
    // slope -50 gives 0 ... 0.55.
    const auto high = 0.1 + 0.9 * (100 + std::min (0, slope)) * 0.01;
    const auto low = slope >= 0 ? 0.9 * slope * 0.01 : 0.0;

    if (high == low)
        return 0.0;

    const auto z = (std::clamp (x, low, high) - low) / (high - low);
    return z * z;
}
} // namespace

int MappingCurve::limitType (float storedType) noexcept
{
    // The condition is negated so that NaN and negatives both give bend.
    if (!(storedType >= 0.0f))
        return 0;

    // 2.7 truncates to 2, and 7 is limited to 3.
    return (int) std::min (3.0f, std::trunc (storedType));
}

int MappingCurve::limitSlope (float storedSlope) noexcept
{
    if (std::isnan (storedSlope))
        return 0;

    const auto limited = std::clamp ((double) storedSlope, -100.0, 100.0);
    // The shift by 100 keeps floor's argument non-negative, so halves round up: -0.5 becomes 0,
    // and 2.5 becomes 3.
    return (int) std::floor (limited + 100.0 + 0.5) - 100;
}

float MappingCurve::apply (float position, float storedType, float storedSlope, float storedMirror) noexcept
{
    const auto c = clampUnit (position);
    // Mirroring maps c = 0.25 and c = 0.75 both to 0.5, and c = 0.5 to 1.
    const auto x = storedMirror > 0.5f ? (c <= 0.5 ? 2.0 * c : 2.0 * (1.0 - c)) : c;
    const auto slope = limitSlope (storedSlope);
    // Slope -100 gives k = -0.9, slope 0 gives k = 0, and slope 100 gives k = 0.9.
    const auto k = (slope + 100) * 0.005 * 1.8 - 0.9;

    switch (limitType (storedType))
    {
        case bend:
            return (float) clampUnit (bendCurve (x, k));
        case symmetricS:
            return (float) clampUnit (symmetricCurve (x, k));
        case step:
            // Step yields only 0 or 1, so it needs no clamp.
            return (float) stepCurve (x, slope);
        default:
            return (float) clampUnit (squaredWindowCurve (x, slope));
    }
}
} // namespace Tessavon
