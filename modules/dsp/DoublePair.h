#pragma once

#include <cstdint>

namespace Tessavon::CppFx
{
/** Two doubles in one SSE2 register, for the two channels of a stereo pair that run the same
    recursion: every operation acts on both lanes with the rounding of the scalar operation, so a
    pair gives exactly the results of two scalar loops. */
using DoublePair = double __attribute__ ((vector_size (16)));

/** Lane-wise value, or 0 where its magnitude is below limit (not-a-number stays). */
inline DoublePair flushedBelow (DoublePair value, double limit) noexcept
{
    using Mask = std::int64_t __attribute__ ((vector_size (16)));
    const DoublePair upper = {limit, limit};
    const Mask small = (value < upper) & (value > -upper);
    return (DoublePair) ((Mask) value & ~small);
}

inline DoublePair makePair (double first, double second) noexcept
{
    return DoublePair{first, second};
}

inline DoublePair splat (double value) noexcept
{
    return DoublePair{value, value};
}
} // namespace Tessavon::CppFx
