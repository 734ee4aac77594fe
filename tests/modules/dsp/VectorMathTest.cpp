#include "modules/dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace VectorMathTests
{
using namespace Tessavon::CppFx;

namespace
{
/** Random values over the function's working range, then the edges, in an odd count so that the
    tail after the last whole vector is exercised. */
std::vector<double> valuesFor (double low, double high, std::vector<double> edges)
{
    std::mt19937_64 random (17);
    std::uniform_real_distribution<double> distribution (low, high);
    std::vector<double> values (1001);

    for (auto& v : values)
        v = distribution (random);

    values.insert (values.end(), edges.begin(), edges.end());
    return values;
}

void expectClose (double actual, double expected, double input)
{
    if (std::isinf (expected))
    {
        EXPECT_EQ (actual, expected) << "input " << input;
        return;
    }

    if (std::isnan (expected))
    {
        EXPECT_TRUE (std::isnan (actual)) << "input " << input;
        return;
    }

    EXPECT_NEAR (actual, expected, 1.0e-13 * std::max (1.0e-300, std::abs (expected))) << "input " << input;
}
} // namespace

TEST (VectorMath, MatchesTheScalarFormulas)
{
    using Pass = void (*) (const double*, double*, int) noexcept;

    struct Case
    {
        const char* name;
        Pass pass;
        double (*reference) (double);
        std::vector<double> values;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();

    const Case cases[] = {
        {"levelsToDecibels", &VectorMath::levelsToDecibels,
         [] (double level) { return level > 0.0 ? 20.0 * std::log10 (std::max (level, 1.0e-10)) : -999.0; },
         valuesFor (0.0, 4.0, {0.0, -0.0, -1.0, 1.0e-10, 9.9e-11, tiny, 1.0, 1.0e300, nan, HUGE_VAL})},
        {"decibels", &VectorMath::decibels, [] (double value) { return 20.0 * std::log10 (value); },
         valuesFor (1.0, 99999.0, {1.0, 99999.0, 1.0e-300, nan, HUGE_VAL})},
        {"decibelsToGains", &VectorMath::decibelsToGains, [] (double db) { return std::pow (10.0, db / 20.0); },
         valuesFor (-120.0, 48.0, {0.0, -999.0, -240.0, 200.0})},
        {"squareRoots", &VectorMath::squareRoots, [] (double x) { return std::sqrt (x); },
         valuesFor (0.0, 2.0, {0.0, 1.0e-300, tiny, 4.0, 1.0e300, HUGE_VAL, nan})},
        {"exp", &VectorMath::exp, [] (double x) { return std::exp (x); },
         valuesFor (-40.0, 40.0, {0.0, -0.0, -800.0, 700.0, 703.0, 709.5, 709.8, 2000.0, -1.0e-12, nan})},
        {"tanh", &VectorMath::tanh, [] (double x) { return std::tanh (x); },
         valuesFor (-8.0, 8.0, {0.0, -0.0, 1.0e-9, -1.0e-9, 20.0, -40.0, 1.0e300})},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (const auto count : {(int) c.values.size(), 1, 3})
        {
            std::vector<double> out ((size_t) count, 123.0);
            c.pass (c.values.data(), out.data(), count);

            for (int i = 0; i < count; ++i)
                expectClose (out[(size_t) i], c.reference (c.values[(size_t) i]), c.values[(size_t) i]);
        }

        // In place, as the modules use it.
        auto inPlace = c.values;
        c.pass (inPlace.data(), inPlace.data(), (int) inPlace.size());

        for (size_t i = 0; i < inPlace.size(); ++i)
            expectClose (inPlace[i], c.reference (c.values[i]), c.values[i]);
    }
}
// A module skips the pass over a block of 0 dB gains and keeps its samples as they are: that is
// exact only while 0 dB gives a factor of exactly 1, at every position of a vector and its tail.
TEST (VectorMath, ZeroDecibelsGiveExactlyOne)
{
    for (int count = 1; count <= 67; ++count)
    {
        std::vector<double> gains ((size_t) count);

        for (int i = 0; i < count; ++i)
            gains[(size_t) i] = i % 2 == 0 ? 0.0 : -0.0;

        VectorMath::decibelsToGains (gains.data(), gains.data(), count);

        for (int i = 0; i < count; ++i)
            EXPECT_EQ (gains[(size_t) i], 1.0) << "count " << count << ", position " << i;
    }
}

// The gain pass and the ones skipped in the decibels pass must give the bits the full logarithm
// gives, wherever they fall in a vector or its tail.
TEST (VectorMath, ShortcutsGiveTheBitsOfTheFullLogarithm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto gains = valuesFor (0.0, 1.5, {0.0, -0.0, 1.0e-12, 1.1e-12, 1.0, 0.999999999, -1.0, nan, HUGE_VAL});

    for (size_t i = 0; i < gains.size(); i += 7)
        for (size_t j = i; j < std::min (gains.size(), i + 9); ++j)
            gains[j] = 1.0; // runs of ones

    for (const auto count : {(int) gains.size(), 1, 5, 13})
    {
        std::vector<double> logs ((size_t) count), fromGains ((size_t) count);
        VectorMath::decibels (gains.data(), logs.data(), count);
        VectorMath::gainsToDecibels (gains.data(), fromGains.data(), count);

        for (int k = 0; k < count; ++k)
        {
            const auto g = gains[(size_t) k];
            auto full = 20.0 * std::log10 (g);
            VectorMath::decibels (&g, &full, 1);
            const auto expected = g <= 1.0e-12 ? -240.0 : (g < 1.0 ? full : 0.0);

            EXPECT_EQ (std::memcmp (&logs[(size_t) k], &full, sizeof (double)), 0) << "decibels of " << g;
            EXPECT_EQ (std::memcmp (&fromGains[(size_t) k], &expected, sizeof (double)), 0) << "gain " << g;
        }
    }
}
// The range check finds one value out of range wherever it lies, in whole vectors or in the tail
// after them, and takes the bounds themselves as in range.
TEST (VectorMath, RangeCheckFindsAnyValueOutsideWhereverItLies)
{
    constexpr double limit = 1.0e5;
    const double outside[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::nextafter (limit, 2.0 * limit), -1.0e30};

    for (int numValues = 1; numValues <= 19; ++numValues)
    {
        std::vector<double> values ((size_t) numValues);

        for (int i = 0; i < numValues; ++i)
            values[(size_t) i] = i % 2 == 0 ? limit : -limit;

        EXPECT_TRUE (VectorMath::allWithin (values.data(), numValues, limit)) << numValues;

        for (int position = 0; position < numValues; ++position)
            for (const auto value : outside)
            {
                auto spoilt = values;
                spoilt[(size_t) position] = value;
                EXPECT_FALSE (VectorMath::allWithin (spoilt.data(), numValues, limit))
                    << value << " at " << position << " of " << numValues;
            }
    }

    EXPECT_TRUE (VectorMath::allWithin (nullptr, 0, limit));
}
} // namespace VectorMathTests
