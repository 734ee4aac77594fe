#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tessavon::CppFx
{
/** Two doubles side by side, for the two channels of a stereo pair that run the same recursion:
    every operation acts on both lanes with the rounding of the scalar operation, so a pair gives
    exactly the results of two scalar loops. This is the portable form, for compilers without
    vector extensions; DoublePair is the form the build uses. */
struct PlainDoublePair
{
    double lanes[2];

    double operator[] (int lane) const noexcept { return lanes[lane]; }

    friend PlainDoublePair operator+ (PlainDoublePair a, PlainDoublePair b) noexcept
    {
        return {{a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1]}};
    }

    friend PlainDoublePair operator- (PlainDoublePair a, PlainDoublePair b) noexcept
    {
        return {{a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1]}};
    }

    friend PlainDoublePair operator* (PlainDoublePair a, PlainDoublePair b) noexcept
    {
        return {{a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1]}};
    }
};

/** Lane-wise value, or 0 where its magnitude is below limit (not-a-number stays). */
inline PlainDoublePair flushedBelow (PlainDoublePair value, double limit) noexcept
{
    const auto flushed = [limit] (double x) { return x < limit && x > -limit ? 0.0 : x; };
    return {{flushed (value.lanes[0]), flushed (value.lanes[1])}};
}

/** True when flushedBelow would change either lane: one below limit in magnitude, but not +0
    (silence), which the flush leaves as it is. */
inline bool hasLaneBelow (PlainDoublePair value, double limit) noexcept
{
    const auto below = [limit] (double x) { return x < limit && x > -limit && (x != 0.0 || std::signbit (x)); };
    return below (value.lanes[0]) || below (value.lanes[1]);
}

#if defined(__GNUC__) || defined(__clang__)
/** The pair in one SSE2 register, through the compiler's vector extension. */
using VectorDoublePair = double __attribute__ ((vector_size (16)));

inline VectorDoublePair flushedBelow (VectorDoublePair value, double limit) noexcept
{
#if defined(__SSE2__)
    // An and-not in the register: written as a select, it is lowered to moves through integer
    // registers and conditional moves on processors without blends.
    const auto v = (__m128d) value;
    const auto small = _mm_and_pd (_mm_cmplt_pd (v, _mm_set1_pd (limit)), _mm_cmplt_pd (_mm_set1_pd (-limit), v));
    return (VectorDoublePair) _mm_andnot_pd (small, v);
#else
    using Mask = std::int64_t __attribute__ ((vector_size (16)));
    const VectorDoublePair upper = {limit, limit};
    const Mask small = (value < upper) & (value > -upper);
    return (VectorDoublePair) ((Mask) value & ~small);
#endif
}

inline bool hasLaneBelow (VectorDoublePair value, double limit) noexcept
{
    using Mask = std::int64_t __attribute__ ((vector_size (16)));
    const VectorDoublePair upper = {limit, limit};
    const Mask small = (value < upper) & (value > -upper) & ((Mask) value != 0);
    return (small[0] | small[1]) != 0;
}

using DoublePair = VectorDoublePair;
#else
using DoublePair = PlainDoublePair;
#endif

template <typename Pair = DoublePair>
Pair makePair (double first, double second) noexcept
{
    return Pair{first, second};
}

template <typename Pair = DoublePair>
Pair splat (double value) noexcept
{
    return Pair{value, value};
}
} // namespace Tessavon::CppFx
