/*
 * Tables compat::approximatelyEqual over zero and signed zero, neighbours one and two epsilons
 * apart, large magnitudes, values near zero, infinities and NaN, checking both argument orders. It
 * then checks float tolerance and exact integer comparison.
 */
#include "compat/ApproximatelyEqual.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto inf = std::numeric_limits<double>::infinity();
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto eps = std::numeric_limits<double>::epsilon();
constexpr auto tiny = std::numeric_limits<double>::min();
} // namespace

TEST (ApproximatelyEqual, DoubleTable)
{
    struct Case
    {
        double a, b;
        bool equal;
    };

    // At 1.0e16 doubles are 2.0 apart, so adding 2.0 is one step away and adding 4.0 is two. Near
    // zero, a gap of numeric_limits<double>::min() is equal but twice that is not. NaN equals
    // nothing, not even itself.
    const Case cases[] = {
        {0.0, 0.0, true},
        {0.0, -0.0, true},
        {1.0, 1.0 + eps, true},
        {1.0, 1.0 + 2 * eps, false},
        {1.0e16, 1.0e16 + 2.0, true},
        {1.0e16, 1.0e16 + 4.0, false},
        {-3.5, std::nextafter (-3.5, -4.0), true},
        {100.0, 100.0000001, false},
        {0.0, tiny, true},
        {0.0, 2 * tiny, false},
        {1.0e-310, -1.0e-310, true},
        {0.0, 1.0e-300, false},
        {1.0e308, -1.0e308, false},
        {inf, inf, true},
        {-inf, -inf, true},
        {inf, -inf, false},
        {inf, 1.0e308, false},
        {notANumber, notANumber, false},
        {notANumber, 0.0, false},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (compat::approximatelyEqual (c.a, c.b), c.equal) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ (compat::approximatelyEqual (c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

TEST (ApproximatelyEqual, FloatsUseFloatTolerancesAndIntegersCompareExactly)
{
    const auto floatEps = std::numeric_limits<float>::epsilon();

    EXPECT_TRUE (compat::approximatelyEqual (1.0f, 1.0f + floatEps));
    EXPECT_FALSE (compat::approximatelyEqual (1.0f, 1.0f + 2 * floatEps));
    EXPECT_TRUE (compat::approximatelyEqual (0.1f + 0.2f, 0.3f));

    const auto big = std::numeric_limits<long long>::max();
    // big and big - 1 round to the same double, so only an exact integer comparison can tell them
    // apart.
    EXPECT_FALSE (compat::approximatelyEqual (big, big - 1));
    EXPECT_TRUE (compat::approximatelyEqual (7, 7));
}
