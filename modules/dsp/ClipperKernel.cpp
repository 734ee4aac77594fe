#include "modules/dsp/ClipperKernel.h"

// Compiled once per instruction set that Highway targets; the last pass defines the dispatcher.
// The file is built without floating-point contraction (see CMakeLists.txt): a multiply and an
// add fused into one instruction would round apart from the scalar formulas.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "modules/dsp/ClipperKernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include "modules/dsp/VectorMath-inl.h"

#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace Tessavon::CppFx::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

void ClipperRun (const Clipper::Kernel::Channels& channels, int numSamples, const double* pushGains,
                 const Clipper::Kernel::Settings& settings, Clipper::Kernel::Meter& meter)
{
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype (d)>;
    constexpr auto maxLanes = hn::MaxLanes (d);
    const auto lanes = (int) hn::Lanes (d);

    const auto k = settings.knee;
    const auto hard = (1.0 - k) == 0.0;
    const auto one = hn::Set (d, 1.0);
    const auto knee = hn::Set (d, k);
    const auto negativeKnee = hn::Set (d, -k);
    const auto exponentScale = hn::Set (d, hard ? 0.0 : 2.0 / (1.0 - k));
    const auto curveScale = hn::Set (d, 2.0 - 2.0 * k);
    const auto levelCeiling = hn::Set (d, 99999.0);
    const auto drive = hn::Set (d, settings.drive);
    const auto steadyPush = hn::Set (d, settings.steadyPush);
    const auto dryGain = hn::Set (d, settings.dry);
    const auto ceilingFactor = hn::Set (d, settings.ceilingFactor);
    const auto wetGain = hn::Set (d, settings.wet);
    const auto decay = settings.meterDecay;
    auto held = meter.held;
    auto minimum = meter.minimum;

    // Processor::clip. The clamp as compares and blends keeps std::min's and std::max's answers
    // for every input, not-a-number included.
    const auto curve = [&] (V v)
    {
        const auto q =
            hn::IfThenElse (hn::Lt (v, negativeKnee), negativeKnee, hn::IfThenElse (hn::Lt (v, knee), v, knee));
        const auto e = hard ? hn::Set (d, -0.0) : hn::Mul (hn::Neg (hn::Sub (v, q)), exponentScale);
        return hn::Add (hn::Div (curveScale, hn::Add (SafeExp (d, e), one)), hn::Sub (hn::Add (q, knee), one));
    };

    const auto blend = [&] (V x, V v)
    { return hn::Add (hn::Mul (x, dryGain), hn::Mul (hn::Mul (curve (v), ceilingFactor), wetGain)); };

    HWY_ALIGN double discarded[maxLanes];

    // One vector from sample n on; the meter steps through the first count samples.
    const auto runVector = [&] (const Clipper::Kernel::Channels& c, const double* gains, int n, int count)
    {
        const auto x0 = hn::LoadU (d, c.left + n);
        const auto x1 = c.right != nullptr ? hn::LoadU (d, c.right + n) : hn::Zero (d);
        const auto gain = gains != nullptr ? hn::LoadU (d, gains + n) : steadyPush;
        const auto v0 = hn::Mul (hn::Mul (x0, gain), drive);
        const auto v1 = hn::Mul (hn::Mul (x1, gain), drive);

        // std::clamp (std::max (|v0|, |v1|), 1, 99999) in dB.
        const auto a0 = hn::Abs (v0);
        const auto a1 = hn::Abs (v1);
        const auto peak = hn::IfThenElse (hn::Lt (a0, a1), a1, a0);
        const auto floored = hn::IfThenElse (hn::Lt (peak, one), one, peak);
        HWY_ALIGN double levels[maxLanes];
        hn::Store (Decibels (d, hn::IfThenElse (hn::Lt (levelCeiling, floored), levelCeiling, floored)), d, levels);

        // The meter's recursion goes first so that it overlaps the curve, which does not need it.
        auto* trace = c.trace != nullptr ? c.trace + n : discarded;

        for (int i = 0; i < count; ++i)
        {
            const auto level = levels[i];
            held = held < level ? level : held + (level - held) * decay;
            trace[i] = -held;
            minimum = std::min (minimum, -held);
        }

        if (c.dryLeft != nullptr)
            hn::StoreU (x0, d, c.dryLeft + n);

        if (c.dryRight != nullptr)
            hn::StoreU (x1, d, c.dryRight + n);

        hn::StoreU (blend (x0, v0), d, c.left + n);

        if (c.right != nullptr)
            hn::StoreU (blend (x1, v1), d, c.right + n);
    };

    int n = 0;

    for (; n + lanes <= numSamples; n += lanes)
        runVector (channels, pushGains, n, lanes);

    if (n < numSamples)
    {
        // The tail through padded copies.
        const auto count = numSamples - n;
        const auto tail = channels.from (n);
        HWY_ALIGN double left[maxLanes] = {}, right[maxLanes] = {}, gains[maxLanes] = {}, trace[maxLanes] = {};
        HWY_ALIGN double dryLeft[maxLanes], dryRight[maxLanes];
        std::copy (tail.left, tail.left + count, left);

        if (tail.right != nullptr)
            std::copy (tail.right, tail.right + count, right);

        if (pushGains != nullptr)
            std::copy (pushGains + n, pushGains + n + count, gains);

        const Clipper::Kernel::Channels padded{left, tail.right != nullptr ? right : nullptr, trace, dryLeft, dryRight};
        runVector (padded, pushGains != nullptr ? gains : nullptr, 0, count);

        for (const auto& [from, to] :
             {std::pair (left, tail.left), std::pair (right, tail.right), std::pair (trace, tail.trace),
              std::pair (dryLeft, tail.dryLeft), std::pair (dryRight, tail.dryRight)})
            if (to != nullptr)
                std::copy (from, from + count, to);
    }

    meter.held = held;
    meter.minimum = minimum;
}
} // namespace Tessavon::CppFx::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Tessavon::CppFx
{
HWY_EXPORT (ClipperRun);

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
    HWY_DYNAMIC_DISPATCH (ClipperRun) (channels, numSamples, pushGains, settings, meter);
}
} // namespace Clipper
} // namespace Tessavon::CppFx
#endif
