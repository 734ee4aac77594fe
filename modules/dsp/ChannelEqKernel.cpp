#include "modules/dsp/ChannelEqKernel.h"

// Compiled once per instruction set that Highway targets; the last pass defines the dispatcher.
// The file is built without floating-point contraction (see CMakeLists.txt): a multiply and an
// add fused into one instruction would round apart from the pair path.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "modules/dsp/ChannelEqKernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace Tessavon::CppFx::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
namespace
{
using ChainTag = hn::FixedTag<double, 4>;
using ChainVector = hn::Vec<ChainTag>;
using ChainMask = hn::Mask<ChainTag>;

/** Two sections' stereo histories in one vector: lanes left and right of the first, then of the
    second (the third group's second section is padding with zero coefficients). */
struct SectionGroup
{
    ChainVector b0, b1, b2, a1, a2, x1, x2, y1, y2;

    HWY_INLINE ChainVector output (ChainVector x) const
    {
        return hn::Sub (
            hn::Sub (hn::Add (hn::Add (hn::Mul (b0, x), hn::Mul (b1, x1)), hn::Mul (b2, x2)), hn::Mul (a1, y1)),
            hn::Mul (a2, y2));
    }

    HWY_INLINE ChainVector run (ChainVector x)
    {
        const auto y = output (x);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** run for the lanes whose section has a sample at this step; the others keep their history. */
    HWY_INLINE ChainVector runWhere (ChainMask valid, ChainVector x)
    {
        const auto y = output (x);
        x2 = hn::IfThenElse (valid, x1, x2);
        x1 = hn::IfThenElse (valid, x, x1);
        y2 = hn::IfThenElse (valid, y1, y2);
        y1 = hn::IfThenElse (valid, y, y1);
        return y;
    }
};

constexpr int lanesPerGroup = 4;
constexpr int numGroups = 3;
constexpr int numLanes = lanesPerGroup * numGroups;
constexpr int chunkLength = 128;
} // namespace

/** coefficients: b0, b1, b2, a1, a2 of every lane (section s, channel c at 2 s + c, twelve lanes);
    histories: x1, x2, y1, y2 the same way, updated for the samples run. */
int ChannelEqRun (const double* coefficients, double* histories, double weight, double* left, double* right,
                  int numSamples)
{
    const ChainTag d;
    const hn::RebindToUnsigned<ChainTag> du;
    const auto limit = hn::Set (d, 1.0e-20);
    const auto highpassWeight = hn::Set (d, weight);
    const auto realLanes = hn::FirstN (d, 2);
    HWY_ALIGN static constexpr double sectionOfLane[numLanes] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

    HWY_ALIGN double in[2 * chunkLength + lanesPerGroup];
    HWY_ALIGN double out[2 * chunkLength + lanesPerGroup];
    int done = 0;

    while (done < numSamples)
    {
        const auto length = std::min (chunkLength, numSamples - done);

        for (int i = 0; i < length; ++i)
        {
            in[2 * i] = left[done + i];
            in[2 * i + 1] = right[done + i];
        }

        std::fill (in + 2 * length, in + 2 * length + lanesPerGroup, 0.0);

        SectionGroup groups[numGroups];

        for (int g = 0; g < numGroups; ++g)
        {
            const auto at = [&] (const double* array, int which)
            { return hn::LoadU (d, array + which * numLanes + g * lanesPerGroup); };
            groups[g] = {at (coefficients, 0), at (coefficients, 1), at (coefficients, 2),
                         at (coefficients, 3), at (coefficients, 4), at (histories, 0),
                         at (histories, 1),    at (histories, 2),    at (histories, 3)};
        }

        // Section s takes sample k - s at step k: the first takes the input, each other the output of
        // the one before it from the step before.
        auto y0 = hn::Zero (d), y1 = hn::Zero (d), y2 = hn::Zero (d), mixed = hn::Zero (d);
        auto small0 = hn::Zero (d), small1 = hn::Zero (d), small2 = hn::Zero (d);
        const auto lastStep = length + 3;

        for (int k = 0; k <= lastStep; ++k)
        {
            const auto x0 = hn::ConcatLowerLower (d, mixed, hn::LoadU (d, in + 2 * std::min (k, length)));
            const auto x1 = hn::ConcatLowerUpper (d, y1, y0);
            const auto x2 = hn::ConcatUpperUpper (d, y1, y1);

            if (k >= 4 && k < length)
            {
                y0 = groups[0].run (x0);
                y1 = groups[1].run (x1);
                y2 = groups[2].run (x2);
                small0 = hn::Or (small0, hn::IfThenElseZero (hn::Lt (hn::Abs (y0), limit), y0));
                small1 = hn::Or (small1, hn::IfThenElseZero (hn::Lt (hn::Abs (y1), limit), y1));
                small2 = hn::Or (small2, hn::IfThenElseZero (hn::Lt (hn::Abs (y2), limit), y2));
            }
            else
            {
                // Filling and draining: only sections with a sample of the chunk advance.
                const auto step = hn::Set (d, (double) k);
                const auto end = hn::Set (d, (double) length);
                const auto validIn = [&] (int g)
                {
                    const auto section = hn::Load (d, sectionOfLane + g * lanesPerGroup);
                    return hn::And (hn::Le (section, step), hn::Lt (step, hn::Add (section, end)));
                };
                const auto valid0 = validIn (0), valid1 = validIn (1), valid2 = validIn (2);
                y0 = groups[0].runWhere (valid0, x0);
                y1 = groups[1].runWhere (valid1, x1);
                y2 = groups[2].runWhere (valid2, x2);
                small0 = hn::Or (small0, hn::IfThenElseZero (hn::And (valid0, hn::Lt (hn::Abs (y0), limit)), y0));
                small1 = hn::Or (small1, hn::IfThenElseZero (hn::And (valid1, hn::Lt (hn::Abs (y1), limit)), y1));
                small2 = hn::Or (small2, hn::IfThenElseZero (hn::And (valid2, hn::Lt (hn::Abs (y2), limit)), y2));
            }

            mixed = hn::Add (x0, hn::Mul (hn::Sub (y0, x0), highpassWeight));

            if (k >= 4)
                hn::StoreU (y2, d, out + 2 * (k - 4));
        }

        // A history below the flush limit (or -0) would have entered as 0: the pair path runs on.
        const auto small = hn::Or (hn::Or (small0, small1), hn::IfThenElseZero (realLanes, small2));

        if (!hn::AllTrue (du, hn::Eq (hn::BitCast (du, small), hn::Zero (du))))
            return done;

        for (int g = 0; g < numGroups; ++g)
        {
            const auto put = [&] (ChainVector v, int which)
            { hn::StoreU (v, d, histories + which * numLanes + g * lanesPerGroup); };
            put (groups[g].x1, 0);
            put (groups[g].x2, 1);
            put (groups[g].y1, 2);
            put (groups[g].y2, 3);
        }

        for (int i = 0; i < length; ++i)
        {
            left[done + i] = out[2 * i];
            right[done + i] = out[2 * i + 1];
        }

        done += length;
    }

    return done;
}
#else
int ChannelEqRun (const double*, double*, double, double*, double*, int)
{
    return 0;
}
#endif
} // namespace Tessavon::CppFx::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Tessavon::CppFx
{
HWY_EXPORT (ChannelEqRun);

namespace ChannelEq
{
int Kernel::process (const std::array<BiquadCoefficients, 5>& coefficients, double highpassWeight,
                     Histories& leftHistories, Histories& rightHistories, double* left, double* right,
                     int numSamples) noexcept
{
    using Lanes = DirectFormBiquad::BasicPairHistory<PlainDoublePair>;
    constexpr int numLanes = 12;
    double lanes[5 * numLanes] = {}, histories[4 * numLanes] = {};

    for (size_t s = 0; s < coefficients.size(); ++s)
    {
        const auto& c = coefficients[s];
        const Lanes pair (leftHistories[s], rightHistories[s]);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto lane = 2 * s + ch;
            lanes[lane] = c.b0;
            lanes[numLanes + lane] = c.b1;
            lanes[2 * numLanes + lane] = c.b2;
            lanes[3 * numLanes + lane] = c.a1;
            lanes[4 * numLanes + lane] = c.a2;
            histories[lane] = pair.x1[(int) ch];
            histories[numLanes + lane] = pair.x2[(int) ch];
            histories[2 * numLanes + lane] = pair.y1[(int) ch];
            histories[3 * numLanes + lane] = pair.y2[(int) ch];
        }
    }

    const auto done = HWY_DYNAMIC_DISPATCH (ChannelEqRun) (lanes, histories, highpassWeight, left, right, numSamples);

    if (done > 0)
    {
        for (size_t s = 0; s < coefficients.size(); ++s)
        {
            Lanes pair (leftHistories[s], rightHistories[s]);
            pair.x1 = {{histories[2 * s], histories[2 * s + 1]}};
            pair.x2 = {{histories[numLanes + 2 * s], histories[numLanes + 2 * s + 1]}};
            pair.y1 = {{histories[2 * numLanes + 2 * s], histories[2 * numLanes + 2 * s + 1]}};
            pair.y2 = {{histories[3 * numLanes + 2 * s], histories[3 * numLanes + 2 * s + 1]}};
            pair.storeTo (leftHistories[s], rightHistories[s]);
        }
    }

    return done;
}
} // namespace ChannelEq
} // namespace Tessavon::CppFx
#endif
