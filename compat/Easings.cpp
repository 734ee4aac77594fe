#include "compat/Easings.h"

#include <algorithm>
#include <cmath>

namespace compat
{
namespace
{
// One coordinate of the Bezier curve from 0 to 1 with inner control values c1 and c2.
struct BezierCoordinate
{
    double a, b, c;

    BezierCoordinate (double c1, double c2)
        : a (1.0 + 3.0 * c1 - 3.0 * c2)
        , b (3.0 * c2 - 6.0 * c1)
        , c (3.0 * c1)
    {
    }

    double at (double t) const { return ((a * t + b) * t + c) * t; }
    double slopeAt (double t) const { return (3.0 * a * t + 2.0 * b) * t + c; }
};

// The curve parameter at which x reaches the given value: Newton steps, then bisection when they
// do not converge. x grows monotonically with t for control points within 0 to 1.
double parameterForX (const BezierCoordinate& x, double target)
{
    constexpr double tolerance = 1.0e-7;
    auto t = target;

    for (int i = 0; i < 8; ++i)
    {
        const auto error = x.at (t) - target;
        if (std::abs (error) < tolerance)
            return t;

        const auto slope = x.slopeAt (t);
        if (std::abs (slope) < 1.0e-6)
            break;

        t -= error / slope;
    }

    auto low = 0.0;
    auto high = 1.0;
    t = target;

    while (high - low > tolerance)
    {
        if (x.at (t) < target)
            low = t;
        else
            high = t;

        t = 0.5 * (low + high);
    }

    return t;
}
} // namespace

std::function<float (float)> Easings::createCubicBezier (float x1, float y1, float x2, float y2)
{
    return [x = BezierCoordinate (x1, x2), y = BezierCoordinate (y1, y2)] (float progress)
    {
        if (progress <= 0.0f)
            return 0.0f;

        if (progress >= 1.0f)
            return 1.0f;

        return (float) y.at (parameterForX (x, progress));
    };
}

std::function<float (float)> Easings::createEase()
{
    return createCubicBezier (0.25f, 0.1f, 0.25f, 1.0f);
}
} // namespace compat
