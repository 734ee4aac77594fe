#pragma once

namespace Tessavon::CppFx::Clipper
{
/** The Clipper's work per sample in one pass over a run of samples: the drive into the curve, the
    blend with the dry signal, the copies of the input and the overshoot meter. Vectorised with
    Highway on the widest instructions the processor has; every result is the one the scalar
    formulas and the VectorMath passes give, bit for bit. */
class Kernel
{
public:
    /** A run's channels. right, trace and the dry copies may be null; a null right reads as 0. */
    struct Channels
    {
        double* left;
        double* right;
        double* trace;
        double* dryLeft;
        double* dryRight;

        /** The same channels from the given sample on. */
        Channels from (int offset) const noexcept;
    };

    struct Settings
    {
        double drive, knee, ceilingFactor, wet, dry, meterDecay;

        /** The push gain of every sample of a run given no gains of its own. */
        double steadyPush;
    };

    /** The meter's held level in dB and the lowest trace value so far, carried from run to run. */
    struct Meter
    {
        double held = 0.0;
        double minimum = 0.0;
    };

    /** Processes a run in place; pushGains holds a gain per sample, or is null for the steady one. */
    static void process (const Channels& channels, int numSamples, const double* pushGains, const Settings& settings,
                         Meter& meter) noexcept;

    /** Clamps each sample to [-limit, limit] as std::max (-limit, std::min (limit, sample)) does
        (not-a-number gives limit). */
    static void clamp (double* samples, int numSamples, double limit) noexcept;
};
} // namespace Tessavon::CppFx::Clipper
