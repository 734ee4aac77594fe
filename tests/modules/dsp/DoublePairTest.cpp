#include "modules/dsp/DoublePair.h"
#include "modules/dsp/DirectFormBiquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace DoublePairTests
{
using Tessavon::CppFx::BiquadCoefficients;
using Tessavon::CppFx::DirectFormBiquad;

// Both forms of the pair (the vector form where the compiler has one) must give exactly the scalar
// results, lane by lane: the plain form is what compilers without vector extensions build.
template <typename Pair>
class DoublePairForms : public testing::Test
{
};

using Forms = testing::Types<Tessavon::CppFx::PlainDoublePair, Tessavon::CppFx::DoublePair>;
TYPED_TEST_SUITE (DoublePairForms, Forms);

/** The value's bits, with every not-a-number alike (the compiler may fold a NaN of another sign). */
std::uint64_t bitsOf (double value)
{
    return std::isnan (value) ? ~std::uint64_t{} : std::bit_cast<std::uint64_t> (value);
}

TYPED_TEST (DoublePairForms, OperationsAndFlushAreTheScalarOnesLaneByLane)
{
    using Pair = TypeParam;
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0,  1.0e-20, -1.0e-20, 0.999e-20, -0.999e-20, 4.9e-324,
                             0.3, -7.25, 1.0e300, infinity, -infinity, nan};

    const auto flushed = [] (double x) { return std::abs (x) < 1.0e-20 ? 0.0 : x; };

    for (const auto a : values)
    {
        for (const auto b : values)
        {
            const auto p = Tessavon::CppFx::makePair<Pair> (a, b);
            const auto q = Tessavon::CppFx::makePair<Pair> (b, -a);
            const auto sum = p + q, difference = p - q, product = p * q;
            const auto flush = Tessavon::CppFx::flushedBelow (p, 1.0e-20);
            const auto splat = Tessavon::CppFx::splat<Pair> (a);

            EXPECT_EQ (bitsOf (sum[0]), bitsOf (a + b)) << a << ", " << b;
            EXPECT_EQ (bitsOf (sum[1]), bitsOf (b + -a)) << a << ", " << b;
            EXPECT_EQ (bitsOf (difference[0]), bitsOf (a - b)) << a << ", " << b;
            EXPECT_EQ (bitsOf (difference[1]), bitsOf (b - -a)) << a << ", " << b;
            EXPECT_EQ (bitsOf (product[0]), bitsOf (a * b)) << a << ", " << b;
            EXPECT_EQ (bitsOf (product[1]), bitsOf (b * -a)) << a << ", " << b;
            EXPECT_EQ (bitsOf (flush[0]), bitsOf (flushed (a))) << a;
            EXPECT_EQ (bitsOf (flush[1]), bitsOf (flushed (b))) << b;
            // Exactly the pairs the flush changes: +0 (silence) is left alone, -0 becomes +0.
            EXPECT_EQ (Tessavon::CppFx::hasLaneBelow (p, 1.0e-20),
                       bitsOf (flushed (a)) != bitsOf (a) || bitsOf (flushed (b)) != bitsOf (b))
                << a << ", " << b;
            EXPECT_EQ (bitsOf (splat[0]), bitsOf (a));
            EXPECT_EQ (bitsOf (splat[1]), bitsOf (a));
        }
    }
}

/** A resonant low-pass: an impulse rings down through the flush limit, where the history must take
    0 exactly as the scalar recursion does. */
BiquadCoefficients resonantLowPass()
{
    BiquadCoefficients c;
    c.b0 = 0.02;
    c.b1 = 0.04;
    c.b2 = 0.02;
    c.a1 = -1.9;
    c.a2 = 0.92;
    return c;
}

TYPED_TEST (DoublePairForms, PairedBiquadGivesTheScalarHistoryAndOutput)
{
    using History = DirectFormBiquad::BasicPairHistory<TypeParam>;

    const auto c = resonantLowPass();

    DirectFormBiquad scalar[2], paired[2];
    std::vector<double> left (20000, 0.0), right (20000, 0.0);
    left[0] = 1.0;
    right[3] = -0.5;
    right[10000] = std::numeric_limits<double>::quiet_NaN();

    for (size_t start = 0; start < left.size(); start += 500)
    {
        History history (paired[0], paired[1]);
        const typename History::Coefficients pairCoefficients (c);

        for (auto i = start; i < start + 500; ++i)
        {
            const auto y = history.processFlushingHistory (pairCoefficients,
                                                           Tessavon::CppFx::makePair<TypeParam> (left[i], right[i]));
            const auto expectedLeft = scalar[0].processSampleFlushingHistory (c, left[i]);
            const auto expectedRight = scalar[1].processSampleFlushingHistory (c, right[i]);

            ASSERT_EQ (bitsOf (y[0]), bitsOf (expectedLeft)) << i;
            ASSERT_EQ (bitsOf (y[1]), bitsOf (expectedRight)) << i;
        }

        history.storeTo (paired[0], paired[1]);
    }

    // The left channel has rung down to an exactly empty history; the right one holds the NaN.
    EXPECT_EQ (paired[0].processSampleFlushingHistory (c, 0.0), 0.0);
    EXPECT_FALSE (paired[1].isInRange());
}
// The block form runs without the flush until an output falls below its limit; through the ring-down
// it must still give the scalar flushing recursion exactly, on both channels and on one.
TEST (DirectFormBiquad, BlockFlushIsTheScalarFlush)
{
    const auto c = resonantLowPass();

    for (const auto oneChannel : {false, true})
    {
        DirectFormBiquad scalar[2], block[2];
        std::vector<double> left (30000, 0.0), right (30000, 0.0);
        left[0] = 1.0;
        right[3] = -0.5;
        left[20000] = 0.25; // rings down again after the history was flushed
        auto expectedLeft = left, expectedRight = right;

        for (size_t i = 0; i < left.size(); ++i)
        {
            expectedLeft[i] = scalar[0].processSampleFlushingHistory (c, left[i]);
            expectedRight[i] = scalar[1].processSampleFlushingHistory (c, right[i]);
        }

        for (size_t start = 0, length = 1; start < left.size(); start += length, length = length * 3 % 701 + 1)
        {
            const auto n = std::min (length, left.size() - start);
            DirectFormBiquad::processPairFlushingHistory (c, block, left.data() + start,
                                                          oneChannel ? nullptr : right.data() + start, (int) n);
        }

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (bitsOf (left[i]), bitsOf (expectedLeft[i])) << i;

            if (!oneChannel)
            {
                ASSERT_EQ (bitsOf (right[i]), bitsOf (expectedRight[i])) << i;
            }
        }

        EXPECT_EQ (block[0].processSampleFlushingHistory (c, 0.0), 0.0);
    }
}
} // namespace DoublePairTests
