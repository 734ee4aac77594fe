#pragma once

// Stands in for JUCE 8's approximatelyEqual (juce_MathsFunctions.h), which JUCE 7.0.5 lacks.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace compat
{
/** True when the two values are equal within an absolute tolerance of the type's smallest
    normal value or a relative tolerance of the type's epsilon, as JUCE 8 compares them (for
    double: 2.2250738585072014e-308 and 2.220446049250313e-16). Non-finite values, and
    integers, compare exactly. */
template <typename Type>
constexpr bool approximatelyEqual (Type a, Type b) noexcept
{
    if constexpr (std::is_integral_v<Type>)
    {
        return a == b;
    }
    else
    {
        if (!(std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<Type>::min()
               || difference <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
    }
}
} // namespace compat
