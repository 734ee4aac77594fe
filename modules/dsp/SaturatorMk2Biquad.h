#pragma once

namespace Tessavon::CppFx::SaturatorMk2
{
/** Biquad section in transposed direct form II, with coefficients normalised to a0 = 1. */
struct Biquad
{
    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    double process (double x, const Coefficients& c) noexcept
    {
        const auto y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0; }

    double z1 = 0.0, z2 = 0.0;
};
} // namespace Tessavon::CppFx::SaturatorMk2
