#pragma once

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::Compressor
{
/** The static curve of the compressor: gain reduction in dB (0 or below) for a detector level in
    dB, with a quadratic soft knee centred on the threshold. Inline: it runs once per sample. */
struct GainComputer
{
    static double gainReductionDb (double levelDb, double thresholdDb, double kneeDb, double ratio) noexcept
    {
        const auto width = std::max (1.0e-6, kneeDb);
        const auto slope = 1.0 / std::max (1.0e-6, ratio) - 1.0;
        const auto over = levelDb - thresholdDb;

        double reduction = 0.0;

        if (over <= -width / 2.0)
            reduction = 0.0;
        else if (over <= width / 2.0)
            reduction = slope * (over + width / 2.0) * (over + width / 2.0) / (2.0 * width);
        else
            reduction = slope * over;

        return std::isfinite (reduction) ? reduction : 0.0;
    }

    /** Detector level in dB: -999 for a level of 0 or below, and at least -200. */
    static double levelToDb (double level) noexcept
    {
        return level > 0.0 ? 20.0 * std::log10 (std::max (level, 1.0e-10)) : -999.0;
    }
};
} // namespace Tessavon::CppFx::Compressor
