#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/SaturatorMk2OnePole.h"

#include <array>

namespace Tessavon::CppFx::SaturatorMk2
{
/** The saturator's filter designs, recomputed only when one of their inputs moves. */
class FilterCoefficients
{
public:
    /** The eleven design inputs, in cache order. */
    struct Inputs
    {
        double preHighpassHz = 0.0;
        double preLowpassHz = 0.0;
        double lowShelfHz = 0.0;
        double highShelfHz = 0.0;
        double lowShelfGainDb = 0.0;
        double highShelfGainDb = 0.0;
        double lowShelfQ = 0.0;
        double highShelfQ = 0.0;
        double focusHz = 0.0;
        double focusAmount = 0.0;
        double focusWidth = 0.0;

        std::array<double, 11> asArray() const noexcept;
    };

    /** Redesigns everything unless every input is within 1e-9 of the cached one.
        Returns true when it redesigned. */
    bool update (const Inputs& inputs, double sampleRate) noexcept;

    void invalidate() noexcept { valid = false; }

    static OnePole::Coefficients onePole (double frequency, double sampleRate) noexcept;
    static BiquadCoefficients lowShelf (double frequency, double gainDb, double q, double sampleRate) noexcept;
    static BiquadCoefficients highShelf (double frequency, double gainDb, double q, double sampleRate) noexcept;
    static BiquadCoefficients focus (double frequency, double amount, double width, double sampleRate,
                                     bool boost) noexcept;

    OnePole::Coefficients preLowpass;
    OnePole::Coefficients preHighpass;
    BiquadCoefficients focusBoost;
    BiquadCoefficients focusCut;
    BiquadCoefficients lowShelfSection;
    BiquadCoefficients highShelfSection;

private:
    Inputs cached;
    bool valid = false;
};
} // namespace Tessavon::CppFx::SaturatorMk2
