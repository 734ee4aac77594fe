/*
 * Compiles the vector kernels once for each Highway target by re-including itself through
 * foreach_target. Each kernel passes a per-vector lambda to forEachVector, which handles whole
 * vectors and then a zero-padded tail. On the final HWY_ONCE pass, the kernels are exported into
 * per-target tables, and the VectorMath members forward to HWY_DYNAMIC_DISPATCH, which picks the
 * target at call time.
 */
#include "modules/dsp/VectorMath.h"

// Compiled once per instruction set that Highway targets; the last pass defines the dispatchers.
#undef HWY_TARGET_INCLUDE
// Points foreach_target back at this file so that each pass recompiles the kernels in that
// target's namespace.
#define HWY_TARGET_INCLUDE "modules/dsp/VectorMath.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include "modules/dsp/VectorMath-inl.h"

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace Tessavon::CppFx::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** Runs op over whole vectors, then over the tail through a padded copy. */
template <typename Op>
HWY_INLINE void forEachVector (const double* in, double* out, int numValues, Op op)
{
    const hn::ScalableTag<double> d;
    // The lane count can be a run-time value for scalable targets, so it is read here rather than
    // taken as a constant.
    const auto lanes = (int) hn::Lanes (d);
    int i = 0;

    for (; i + lanes <= numValues; i += lanes)
        hn::StoreU (op (d, hn::LoadU (d, in + i)), d, out + i);

    // Tail example: with 4 lanes and 10 values, indexes 0 to 7 run as two full vectors. Values 8
    // and 9 go into a zeroed padded vector, and only those two results are copied back. The
    // padding lanes pass through op, but their results are discarded.
    if (i < numValues)
    {
        // MaxLanes gives a compile-time bound for the array size, and HWY_ALIGN meets the
        // alignment that Load and Store need.
        HWY_ALIGN double padded[hn::MaxLanes (d)] = {};

        for (int j = i; j < numValues; ++j)
            padded[j - i] = in[j];

        hn::Store (op (d, hn::Load (d, padded)), d, padded);

        for (int j = i; j < numValues; ++j)
            out[j] = padded[j - i];
    }
}

void LevelsToDecibels (const double* levels, double* decibels, int numValues)
{
    forEachVector (levels, decibels, numValues,
                   [] (auto d, auto level)
                   {
                       const auto floor = hn::Set (d, 1.0e-10);
                       // Clamping to 1e-10 bounds the result at -200 dB. For example, a level of
                       // 0.5 gives about -6.02 and a level of 1e-12 gives -200, while 0 gives
                       // -999.
                       const auto db = Decibels (d, hn::Max (level, floor));
                       // Lanes that are not above 0 (NaN included) take -999.
                       return hn::IfThenElse (hn::Gt (level, hn::Zero (d)), db, hn::Set (d, -999.0));
                   });
}

void DecibelsOf (const double* values, double* decibels, int numValues)
{
    // Vectors of ones (a common filler) skip the logarithm and take its value at 1.
    const hn::ScalableTag<double> tag;
    // Computed once outside the loop and captured, so runs of ones cost only one comparison per
    // vector.
    const auto ofOne = Decibels (tag, hn::Set (tag, 1.0));

    forEachVector (values, decibels, numValues,
                   [ofOne] (auto d, auto value)
                   {
                       // The shortcut applies only when every lane is 1; a tail vector padded with
                       // zeros always takes the logarithm.
                       if (hn::AllTrue (d, hn::Eq (value, hn::Set (d, 1.0))))
                           return ofOne;

                       return Decibels (d, value);
                   });
}

void GainsToDecibels (const double* gains, double* decibels, int numValues)
{
    forEachVector (gains, decibels, numValues,
                   [] (auto d, auto gain)
                   {
                       const auto silent = hn::Le (gain, hn::Set (d, 1.0e-12));
                       // A lane is "below" when it is under 1 but not silent. For example, 0.1
                       // gives -20, 2 gives 0 and 0 gives -240.
                       const auto below = hn::AndNot (silent, hn::Lt (gain, hn::Set (d, 1.0)));

                       // Lanes at or above 1 (NaN included) take 0, silent ones -240.
                       const auto outside = hn::IfThenElseZero (silent, hn::Set (d, -240.0));

                       // When no lane needs the logarithm, it is skipped.
                       if (hn::AllFalse (d, below))
                           return outside;

                       return hn::IfThenElse (below, Decibels (d, gain), outside);
                   });
}

void DecibelsToGains (const double* decibels, double* gains, int numValues)
{
    forEachVector (decibels, gains, numValues,
                   [] (auto d, auto db)
                   {
                       // This is ln 10 / 20 ≈ 0.1151. For example, -6 dB becomes exp(-0.691) ≈
                       // 0.501.
                       constexpr double ln10Over20 = 2.302585092994046 / 20.0;
                       return SafeExp (d, hn::Mul (db, hn::Set (d, ln10Over20)));
                   });
}

void SquareRoots (const double* values, double* results, int numValues)
{
    forEachVector (values, results, numValues, [] (auto, auto x) { return hn::Sqrt (x); });
}

void Exp (const double* values, double* results, int numValues)
{
    // SafeExp returns infinity above about 709.78 and keeps NaN, matching libm.
    forEachVector (values, results, numValues, [] (auto d, auto x) { return SafeExp (d, x); });
}

void Tanh (const double* values, double* results, int numValues)
{
    forEachVector (values, results, numValues, [] (auto d, auto x) { return hn::Tanh (d, x); });
}
bool AllWithin (const double* values, int numValues, double limit)
{
    const hn::ScalableTag<double> d;
    const auto lanes = (int) hn::Lanes (d);
    const auto bound = hn::Set (d, limit);
    // Out-of-range lanes are collected with Or across the loop and tested once afterwards, so
    // there is no branch per vector. An empty input returns true.
    auto outside = hn::Zero (d);
    int i = 0;

    // Not-a-number fails the comparison, as infinity does.
    for (; i + lanes <= numValues; i += lanes)
        outside = hn::Or (outside, hn::VecFromMask (d, hn::Not (hn::Le (hn::Abs (hn::LoadU (d, values + i)), bound))));

    auto within = hn::AllFalse (d, hn::MaskFromVec (outside));

    // The scalar tail uses the same rule; NaN fails the comparison here as well.
    for (; i < numValues; ++i)
        within = within && std::abs (values[i]) <= limit;

    return within;
}
} // namespace Tessavon::CppFx::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Tessavon::CppFx
{
// Builds a table of this kernel's per-target versions for the dispatch calls below.
HWY_EXPORT (LevelsToDecibels);
HWY_EXPORT (DecibelsOf);
HWY_EXPORT (GainsToDecibels);
HWY_EXPORT (DecibelsToGains);
HWY_EXPORT (SquareRoots);
HWY_EXPORT (Exp);
HWY_EXPORT (Tanh);
HWY_EXPORT (AllWithin);

void VectorMath::levelsToDecibels (const double* levels, double* decibels, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (LevelsToDecibels) (levels, decibels, numValues);
}

void VectorMath::decibels (const double* values, double* decibels, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (DecibelsOf) (values, decibels, numValues);
}

void VectorMath::gainsToDecibels (const double* gains, double* decibels, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (GainsToDecibels) (gains, decibels, numValues);
}

void VectorMath::decibelsToGains (const double* decibels, double* gains, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (DecibelsToGains) (decibels, gains, numValues);
}

void VectorMath::squareRoots (const double* values, double* results, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (SquareRoots) (values, results, numValues);
}

void VectorMath::exp (const double* values, double* results, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (Exp) (values, results, numValues);
}

void VectorMath::tanh (const double* values, double* results, int numValues) noexcept
{
    HWY_DYNAMIC_DISPATCH (Tanh) (values, results, numValues);
}

bool VectorMath::allWithin (const double* values, int numValues, double limit) noexcept
{
    return HWY_DYNAMIC_DISPATCH (AllWithin) (values, numValues, limit);
}
} // namespace Tessavon::CppFx
#endif
