#pragma once

namespace Tessavon::CppFx::Compressor
{
/** The static curve of the compressor: gain reduction in dB (0 or below) for a detector level in
    dB, with a quadratic soft knee centred on the threshold. */
struct GainComputer
{
    static double gainReductionDb (double levelDb, double thresholdDb, double kneeDb, double ratio) noexcept;

    /** Detector level in dB: -999 for a level of 0 or below, and at least -200. */
    static double levelToDb (double level) noexcept;
};
} // namespace Tessavon::CppFx::Compressor
