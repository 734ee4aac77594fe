#include "modules/dsp/ClipperKernel.h"

// Compiled once per instruction set that Highway targets; the last pass defines the dispatchers.
// The file is built without floating-point contraction (see CMakeLists.txt): a multiply and an
// add fused into one instruction would round apart from the scalar formulas.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "modules/dsp/ClipperKernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include "modules/dsp/VectorMath-inl.h"

#include <hwy/highway.h>

#include <algorithm>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace Tessavon::CppFx::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** The Clipper's work on one vector of samples, with the run's constants held as vectors. The
    clamps are compares and blends, which keep std::min's, std::max's and std::clamp's answers for
    every input, not-a-number included. */
template <class D>
struct ClipperVectors
{
    using V = hn::Vec<D>;
    using Channels = Clipper::Kernel::Channels;

    /** Both channels' samples, and the same driven by the push into the ceiling. */
    struct Driven
    {
        V x0, x1, v0, v1;
    };

    explicit ClipperVectors (const Clipper::Kernel::Settings& settings)
        : hard ((1.0 - settings.knee) == 0.0)
        , knee (hn::Set (d, settings.knee))
        , negativeKnee (hn::Set (d, -settings.knee))
        , exponentScale (hn::Set (d, hard ? 0.0 : 2.0 / (1.0 - settings.knee)))
        , curveScale (hn::Set (d, 2.0 - 2.0 * settings.knee))
        , drive (hn::Set (d, settings.drive))
        , steadyPush (hn::Set (d, settings.steadyPush))
        , dryGain (hn::Set (d, settings.dry))
        , ceilingFactor (hn::Set (d, settings.ceilingFactor))
        , wetGain (hn::Set (d, settings.wet))
    {
    }

    HWY_INLINE Driven drivenAt (const Channels& c, const double* gains, int n) const
    {
        const auto x0 = hn::LoadU (d, c.left + n);
        const auto x1 = c.right != nullptr ? hn::LoadU (d, c.right + n) : hn::Zero (d);
        const auto gain = gains != nullptr ? hn::LoadU (d, gains + n) : steadyPush;
        return {x0, x1, hn::Mul (hn::Mul (x0, gain), drive), hn::Mul (hn::Mul (x1, gain), drive)};
    }

    /** std::clamp (std::max (|v0|, |v1|), 1, 99999) in dB, as VectorMath::decibels gives it. */
    HWY_INLINE void storeLevels (const Driven& v, double* levels) const
    {
        const auto a0 = hn::Abs (v.v0);
        const auto a1 = hn::Abs (v.v1);
        const auto peak = hn::IfThenElse (hn::Lt (a0, a1), a1, a0);
        const auto floored = hn::IfThenElse (hn::Lt (peak, one), one, peak);
        const auto level = hn::IfThenElse (hn::Lt (levelCeiling, floored), levelCeiling, floored);

        // A level in range needs no special cases: the same bits through the shorter path.
        const auto decibels = hn::AllFalse (d, hn::IsNaN (level)) ? hn::Mul (hn::Set (d, 20.0), hn::Log10 (d, level))
                                                                  : Decibels (d, level);
        hn::Store (decibels, d, levels);
    }

    /** Processor::clip. */
    HWY_INLINE V curve (V v) const
    {
        const auto q =
            hn::IfThenElse (hn::Lt (v, negativeKnee), negativeKnee, hn::IfThenElse (hn::Lt (v, knee), v, knee));
        const auto e = hard ? hn::Set (d, -0.0) : hn::Mul (hn::Neg (hn::Sub (v, q)), exponentScale);

        // Exponents within Highway's range need no special cases: the same bits, shorter.
        const auto x = hn::AllTrue (d, hn::Le (e, hn::Set (d, 700.0))) ? hn::Exp (d, e) : SafeExp (d, e);
        return hn::Add (hn::Div (curveScale, hn::Add (x, one)), hn::Sub (hn::Add (q, knee), one));
    }

    HWY_INLINE V blend (V x, V v) const
    {
        return hn::Add (hn::Mul (x, dryGain), hn::Mul (hn::Mul (curve (v), ceilingFactor), wetGain));
    }

    HWY_INLINE void storeOutputs (const Channels& c, const Driven& v, int n) const
    {
        if (c.dryLeft != nullptr)
            hn::StoreU (v.x0, d, c.dryLeft + n);

        if (c.dryRight != nullptr)
            hn::StoreU (v.x1, d, c.dryRight + n);

        hn::StoreU (blend (v.x0, v.v0), d, c.left + n);

        if (c.right != nullptr)
            hn::StoreU (blend (v.x1, v.v1), d, c.right + n);
    }

    const D d{};
    const bool hard;
    const V one = hn::Set (d, 1.0), levelCeiling = hn::Set (d, 99999.0);
    const V knee, negativeKnee, exponentScale, curveScale, drive, steadyPush, dryGain, ceilingFactor, wetGain;
};

/** The meter over count levels: a rise is taken at once, a fall follows by the decay's share. */
HWY_INLINE void stepMeter (const double* levels, double* trace, int count, double decay, double& held, double& minimum)
{
    for (int i = 0; i < count; ++i)
    {
        const auto level = levels[i];
        held = held < level ? level : held + (level - held) * decay;
        trace[i] = -held;
        minimum = std::min (minimum, -held);
    }
}

void ClipperRun (const Clipper::Kernel::Channels& channels, int numSamples, const double* pushGains,
                 const Clipper::Kernel::Settings& settings, Clipper::Kernel::Meter& meter)
{
    const hn::ScalableTag<double> d;
    constexpr auto maxLanes = hn::MaxLanes (d);
    const auto lanes = (int) hn::Lanes (d);
    const ClipperVectors<decltype (d)> vectors (settings);
    const auto decay = settings.meterDecay;

    // The meter in locals: stores to the outputs could otherwise alias it.
    auto held = meter.held;
    auto minimum = meter.minimum;

    // The levels run one vector ahead, so that the meter's recursion never waits for them and
    // overlaps the curve, which does not need it.
    const auto whole = numSamples - numSamples % lanes;
    HWY_ALIGN double levels[2][maxLanes];
    HWY_ALIGN double discarded[maxLanes];

    if (whole > 0)
        vectors.storeLevels (vectors.drivenAt (channels, pushGains, 0), levels[0]);

    for (int n = 0, current = 0; n < whole; n += lanes, current ^= 1)
    {
        if (n + lanes < whole)
            vectors.storeLevels (vectors.drivenAt (channels, pushGains, n + lanes), levels[current ^ 1]);

        stepMeter (levels[current], channels.trace != nullptr ? channels.trace + n : discarded, lanes, decay, held,
                   minimum);
        vectors.storeOutputs (channels, vectors.drivenAt (channels, pushGains, n), n);
    }

    if (whole < numSamples)
    {
        // The tail through padded copies.
        const auto count = numSamples - whole;
        const auto tail = channels.from (whole);
        HWY_ALIGN double left[maxLanes] = {}, right[maxLanes] = {}, gains[maxLanes] = {}, trace[maxLanes] = {};
        HWY_ALIGN double dryLeft[maxLanes], dryRight[maxLanes];
        std::copy (tail.left, tail.left + count, left);

        if (tail.right != nullptr)
            std::copy (tail.right, tail.right + count, right);

        if (pushGains != nullptr)
            std::copy (pushGains + whole, pushGains + numSamples, gains);

        const Clipper::Kernel::Channels padded{left, tail.right != nullptr ? right : nullptr, trace, dryLeft, dryRight};
        const auto driven = vectors.drivenAt (padded, pushGains != nullptr ? gains : nullptr, 0);
        vectors.storeLevels (driven, levels[0]);
        stepMeter (levels[0], trace, count, decay, held, minimum);
        vectors.storeOutputs (padded, driven, 0);

        for (const auto& [from, to] :
             {std::pair (left, tail.left), std::pair (right, tail.right), std::pair (trace, tail.trace),
              std::pair (dryLeft, tail.dryLeft), std::pair (dryRight, tail.dryRight)})
            if (to != nullptr)
                std::copy (from, from + count, to);
    }

    meter.held = held;
    meter.minimum = minimum;
}

void ClipperClamp (double* samples, int numSamples, double limit)
{
    const hn::ScalableTag<double> d;
    constexpr auto maxLanes = hn::MaxLanes (d);
    const auto lanes = (int) hn::Lanes (d);
    const auto high = hn::Set (d, limit);
    const auto low = hn::Set (d, -limit);

    const auto clamped = [&] (hn::Vec<decltype (d)> x)
    {
        const auto below = hn::IfThenElse (hn::Lt (x, high), x, high);
        return hn::IfThenElse (hn::Lt (low, below), below, low);
    };

    int n = 0;

    for (; n + lanes <= numSamples; n += lanes)
        hn::StoreU (clamped (hn::LoadU (d, samples + n)), d, samples + n);

    if (n < numSamples)
    {
        HWY_ALIGN double padded[maxLanes] = {};
        std::copy (samples + n, samples + numSamples, padded);
        hn::Store (clamped (hn::Load (d, padded)), d, padded);
        std::copy (padded, padded + (numSamples - n), samples + n);
    }
}
} // namespace Tessavon::CppFx::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Tessavon::CppFx
{
HWY_EXPORT (ClipperRun);
HWY_EXPORT (ClipperClamp);

namespace Clipper
{
Kernel::Channels Kernel::Channels::from (int offset) const noexcept
{
    const auto at = [offset] (double* channel) { return channel != nullptr ? channel + offset : nullptr; };
    return {left + offset, at (right), at (trace), at (dryLeft), at (dryRight)};
}

void Kernel::process (const Channels& channels, int numSamples, const double* pushGains, const Settings& settings,
                      Meter& meter) noexcept
{
    HWY_DYNAMIC_DISPATCH (ClipperRun)
    (channels, numSamples, pushGains, settings, meter);
}

void Kernel::clamp (double* samples, int numSamples, double limit) noexcept
{
    HWY_DYNAMIC_DISPATCH (ClipperClamp) (samples, numSamples, limit);
}
} // namespace Clipper
} // namespace Tessavon::CppFx
#endif
