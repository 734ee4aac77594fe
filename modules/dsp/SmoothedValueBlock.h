#pragma once

#include "compat/LinearSmoothedValue.h"

#include <algorithm>

namespace Tessavon::CppFx
{
/** The next numValues values of a smoothed value, as getNextValue would give them one by one;
    a value at rest fills the block without stepping. */
inline void nextSmoothedValues (compat::LinearSmoothedValue<double>& smoothed, double* values, int numValues) noexcept
{
    if (!smoothed.isSmoothing())
    {
        std::fill (values, values + numValues, smoothed.getTargetValue());
        return;
    }

    for (int i = 0; i < numValues; ++i)
        values[i] = smoothed.getNextValue();
}
} // namespace Tessavon::CppFx
