#pragma once

namespace Tessavon::CppFx::SaturatorMk2
{
/** One-pole low-pass: y = a x + b z, z = y. */
struct OnePole
{
    struct Coefficients
    {
        double a = 1.0e-5;
        double b = 0.99999;
    };

    double process (double x, const Coefficients& c) noexcept
    {
        z = c.a * x + c.b * z;
        return z;
    }

    void reset() noexcept { z = 0.0; }

    double z = 0.0;
};
} // namespace Tessavon::CppFx::SaturatorMk2
