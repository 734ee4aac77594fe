/*
 * Evaluates nine memoryless waveshaping curves, chosen by index, except omega, which reads and
 * updates a peak envelope owned by the caller. applyBlock applies one curve over a block. morph
 * blends the two curves next to a fractional position, and gives each of them its own copy of the
 * envelope.
 */
#include "modules/dsp/SaturatorMk2Circuits.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::SaturatorMk2
{
namespace
{
double sign (double x) noexcept
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

double softLimit (double d) noexcept
{
    // This maps any finite value into (-1, 1): 1 gives 0.5, and 3 gives 0.75.
    return d / (std::abs (d) + 1.0);
}

double omegaCurve (double x, double& envelope, double even) noexcept
{
    // The envelope decays by 0.995 per sample and jumps up to any larger |x|; it scales how much
    // of the second shaped term even adds.
    envelope = std::max (0.995 * envelope, std::abs (x));
    const auto t1 = std::tanh (5.53 * x * x * x + x);
    const auto r1 = t1 / (std::pow (std::abs (t1), 1.05) + 1.0);
    const auto t2 = std::tanh (27.65 * x * x + x);
    const auto r2 = t2 / (std::pow (t2 * t2, 1.05) + 1.0);
    return envelope * even * r2 + r1;
}
} // namespace

double Circuits::apply (int index, double x, double& envelope, double even) noexcept
{
    switch (index)
    {
        case velvet:
            // Below 0.9 the curve passes unchanged; above, it rises toward 1.9 without reaching
            // it, and is continuous at 0.9. For example, x = 1.9 gives 0.9 + (1 - e^-1) ≈ 1.53.
            if (std::abs (x) < 0.9)
                return x;
            return sign (x) * ((1.0 - std::exp (-(std::abs (x) - 0.9))) + 0.9);
        case iron:
            return x < -1.0 ? -1.0 : std::min (1.0, x);
        case magna:
            return std::tanh (2.0 * x) * std::sqrt (std::abs (0.5 * x) + 0.5);
        case overdrive:
            return softLimit (2.0 * x / (std::abs (x) + 1.0));
        case tube:
            return softLimit ((x * x / -3.0 + 1.0) * (1.5 * x) * 0.8);
        case valve:
            // The clamp at 500 keeps exp finite. The inner value is sign(x) · 0.7 · (e^|x| - 1),
            // which softLimit bounds: x = 1 gives about 1.2, then 0.546.
            return softLimit ((1.0 - std::exp (std::min (std::abs (x), 500.0))) * sign (x) * 0.5 * -1.4);
        case koren:
            // The 0.035 · tanh(x²) term is the same for both signs, so it lifts both half-waves
            // alike.
            return x / (0.08 * x * x + (0.8 * std::abs (x) + 1.0)) + 0.035 * std::tanh (x * x);
        case omega:
            return omegaCurve (x, envelope, even);
        // Warmth also catches every index outside the enum, through default.
        case warmth:
        default:
            return std::tanh (x);
    }
}

void Circuits::applyBlock (int index, const double* x, double* y, int numSamples, double& envelope,
                           double even) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        y[i] = apply (index, x[i], envelope, even);
}

double Circuits::morph (double position, double x, double& envelope, double even) noexcept
{
    // Position 2.25 gives 0.75 of iron plus 0.25 of magna. The envelope becomes the same blend of
    // the two copies, so it moves only when omega is one of the neighbours.
    const auto c = std::clamp (position, 0.0, (double) omega);
    const auto lo = std::floor (c);
    const auto hi = std::ceil (c);

    // At a whole position apply runs once, updating the real envelope directly.
    if (lo == hi)
        return apply ((int) lo, x, envelope, even);

    const auto t = c - lo;
    auto loEnvelope = envelope;
    auto hiEnvelope = envelope;
    const auto yLo = apply ((int) lo, x, loEnvelope, even);
    const auto yHi = apply ((int) hi, x, hiEnvelope, even);
    envelope = loEnvelope + t * (hiEnvelope - loEnvelope);
    return yLo + t * (yHi - yLo);
}
} // namespace Tessavon::CppFx::SaturatorMk2
