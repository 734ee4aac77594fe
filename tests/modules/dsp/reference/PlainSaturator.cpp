/*
 * Saturates stereo audio one sample at a time. Each sample advances the smoothed parameters and
 * refreshes the shared filter coefficients. Each channel then passes through optional DC blocking,
 * pre lowpass and highpass, a focus boost, drive into a morphing circuit blended in by drive, a
 * focus cut and two shelves. Output DC blocking, output gain and a dry/wet mix follow. Filter
 * state persists across blocks until prepare clears it.
 */
#include "PlainSaturator.h"

#include "modules/dsp/SaturatorMk2Circuits.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
namespace
{
double unit (double v)
{
    return std::clamp (v, 0.0, 1.0);
}
} // namespace

void PlainSaturator::prepare (double sampleRate, int)
{
    rate = sampleRate;

    for (int i = 0; i < 21; ++i)
    {
        const auto shelf = i == peqLowFrequency || i == peqHighFrequency;
        // The two PEQ frequency ramps glide over 80 ms; the rest glide over 10 ms.
        ramps[i].reset ((int) std::floor ((shelf ? 0.08 : 0.01) * rate));
        ramps[i].setCurrentAndTargetValue (values[i]);
    }

    for (auto& channel : channels)
        channel = {};

    coefficients.invalidate();
}

void PlainSaturator::process (double** audio, int, int numSamples)
{
    using Tessavon::CppFx::SaturatorMk2::Circuits;

    // process never reads the show-tab value, so its ramp is left alone.
    for (int i = 0; i < 21; ++i)
        if (i != showTab)
            ramps[i].setTargetValue (values[i]);

    for (int n = 0; n < numSamples; ++n)
    {
        for (int i = 0; i < 21; ++i)
            if (i != showTab)
                ramps[i].getNextValue();

        // Reads the current value without advancing, so repeated calls within a sample agree.
        const auto value = [this] (int p) { return ramps[p].getCurrentValue(); };
        coefficients.update ({value (preHighpass), value (preLowpass), value (peqLowFrequency),
                              value (peqHighFrequency), value (peqLowGain), value (peqHighGain), value (peqLowQ),
                              value (peqHighQ), value (focusFrequency), value (focusAmount), value (focusWidth)},
                             rate);

        const auto dc = unit (value (dcFilter)), lp = unit (value (preLpPower)), hp = unit (value (preHpPower));
        const auto driveFactor = std::pow (10.0, value (drive) * 0.05);
        // Compensation removes half the drive in dB, so 12 dB of drive gives -6 dB.
        // gainCompensation blends it in.
        const auto compensation = std::pow (10.0, value (drive) * -0.5 * 0.05);
        const auto gain =
            (1.0 + (compensation - 1.0) * unit (value (gainCompensation))) * std::pow (10.0, value (output) * 0.05);
        // The shaped signal fades in over the first 3 dB of drive; at 0 dB or below, the circuit
        // output is ignored.
        const auto blend = unit (value (drive) / 3.0);
        const auto& k = coefficients;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& c = channels[ch];
            const auto x = audio[ch][n];
            // Each stage mixes its input with its filtered output by a 0..1 amount. The filter
            // still runs when the amount is 0, so its state stays current.
            const auto a = x + (c.inputDc.process (x) - x) * dc;
            const auto b = a + (c.lowpass.process (a, k.preLowpass) - a) * lp;
            const auto d = b + ((b - c.highpass.process (b, k.preHighpass)) - b) * hp;
            const auto v = c.boost.processSample (k.focusBoost, d * driveFactor);
            const auto s =
                Circuits::morph (std::clamp (value (circuit), 0.0, 8.0), v, c.envelope, unit (value (even) * 0.01));
            const auto y = v + (s - v) * blend;
            const auto p = c.high.processSample (
                k.highShelfSection, c.low.processSample (k.lowShelfSection, c.cut.processSample (k.focusCut, y)));
            const auto q = p + (c.outputDc.process (p) - p) * dc;
            audio[ch][n] = x + (q * gain - x) * unit (value (mix) * 0.01);
        }
    }
}
} // namespace KestraTest
