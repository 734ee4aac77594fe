/*
 * Tests MappingCurve::apply, which turns a position in 0..1 into an output for a curve type, slope
 * and mirror setting, and the limits applied to out-of-range settings. Types 0 to 3 are a bend, a
 * symmetric S, a step and a squared window, slope runs from -100 to 100, and positions are clamped
 * to 0..1 with NaN read as 0.
 */
#include "parameters/MappingCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Tessavon::MappingCurve;

TEST (MappingCurveTest, CurveOutputs)
{
    struct Case
    {
        float type, slope, mirror, position, expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto& c : {
             Case{0, 0, 0, 0.3f, 0.3f},     // bend without slope is linear
             Case{0, 100, 0, 0.5f, 0.95f},  // rises fast and flattens
             Case{0, -100, 0, 0.5f, 0.05f}, // starts slowly
             Case{0, 0, 1, 0.25f, 0.5f},    // mirror folds at the centre
             Case{0, 0, 1, 0.75f, 0.5f},      Case{0, 0, 1, 0.5f, 1.0f},
             Case{1, 0, 0, 0.8f, 0.8f},       // symmetric S without slope is linear
             Case{1, 100, 0, 0.75f, 0.975f},  // steep around the middle
             Case{1, -100, 0, 0.75f, 0.525f}, // flat around the middle
             Case{2, 0, 0, 0.5f, 0.0f},       // step
             Case{2, 0, 0, 0.5001f, 1.0f},    Case{2, -100, 0, 0.0001f, 1.0f},
             Case{2, 100, 0, 1.0f, 0.0f},     Case{3, 50, 0, 0.45f, 0.0f}, // squared window
             Case{3, 50, 0, 1.0f, 1.0f},      Case{3, 50, 0, 0.725f, 0.25f},
             Case{3, -50, 0, 0.55f, 1.0f},    Case{3, 0, 0, 0.5f, 0.25f},
             Case{0, 0, 0, -0.5f, 0.0f}, // positions are clamped
             Case{0, 0, 0, 2.0f, 1.0f},       Case{0, 0, 0, nan, 0.0f},
         })
    {
        // Allows 1e-5 for float rounding in the curve maths.
        EXPECT_NEAR (MappingCurve::apply (c.position, c.type, c.slope, c.mirror), c.expected, 1e-5f)
            << "type " << c.type << " slope " << c.slope << " mirror " << c.mirror << " at " << c.position;
    }
}

TEST (MappingCurveTest, OutOfRangeSettingsBehaveAsTheirLimits)
{
    struct Case
    {
        float type, slope, sameType, sameSlope;
    };

    // Slopes round to the nearest integer (37.4 to 37, 37.5 to 38) and clamp to ±100; types clamp
    // to 0..3 and drop fractions (2.9 to 2); a NaN type and slope act as 0.
    for (const auto& c : {Case{0, 37.4f, 0, 37}, Case{0, 37.5f, 0, 38}, Case{0, 250, 0, 100}, Case{1, -250, 1, -100},
                          Case{7, 20, 3, 20}, Case{-2, 20, 0, 20}, Case{2.9f, 10, 2, 10},
                          Case{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0, 0}})
    {
        // Steps of 1/16 are exact in float, so the loop visits 17 positions and ends exactly on 1.
        for (auto position = 0.0f; position <= 1.0f; position += 0.0625f)
            EXPECT_EQ (MappingCurve::apply (position, c.type, c.slope, 0),
                       MappingCurve::apply (position, c.sameType, c.sameSlope, 0))
                << c.type << " / " << c.slope << " at " << position;
    }

    // Halves round upward: -37.5 becomes -37, just as 37.5 became 38.
    EXPECT_EQ (MappingCurve::limitSlope (-37.5f), -37);
    EXPECT_EQ (MappingCurve::limitType (3.99f), 3);
}
