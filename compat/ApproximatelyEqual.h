#pragma once

// Stands in for JUCE 8's approximatelyEqual (juce_MathsFunctions.h), which JUCE 7.0.5 lacks.

#include <algorithm>
#include <cmath>
#include <limits>

namespace compat
{
/** True when the two values are equal within an absolute tolerance of the smallest normal
    double or a relative tolerance of the double epsilon, as JUCE 8 compares them.
    Non-finite values compare exactly. */
template <typename Type>
constexpr bool approximatelyEqual (Type a, Type b) noexcept
{
    if (!(std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs ((double) a - (double) b);
    constexpr auto absoluteTolerance = 2.2250738585072014e-308;
    constexpr auto relativeTolerance = 2.220446049250313e-16;

    return difference <= absoluteTolerance
           || difference <= relativeTolerance * std::max (std::abs ((double) a), std::abs ((double) b));
}
} // namespace compat
