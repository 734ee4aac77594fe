#pragma once

namespace Tessavon::CppFx::SaturatorMk2
{
/** The nine saturation curves and the morph between neighbouring ones.

    Only "Omega" has memory: a per-channel peak envelope that the caller owns.
*/
class Circuits
{
public:
    enum Index
    {
        warmth = 0,
        velvet,
        iron,
        magna,
        overdrive,
        tube,
        valve,
        koren,
        omega
    };

    static constexpr int numCircuits = 9;

    /** One circuit on x; an index outside 0..8 counts as warmth. Omega updates the envelope. */
    static double apply (int index, double x, double& envelope, double even) noexcept;

    /** apply over a block, the circuit chosen once. */
    static void applyBlock (int index, const double* x, double* y, int numSamples, double& envelope,
                            double even) noexcept;

    /** Blends the circuits either side of position (clamped to 0..8) linearly. */
    static double morph (double position, double x, double& envelope, double even) noexcept;
};
} // namespace Tessavon::CppFx::SaturatorMk2
