/*
 * Declares the sample-by-sample saturator. setParameter stores raw values by enum index. Each
 * Channel keeps one side's filter, DC-blocker and envelope state, while both channels share one
 * coefficient set.
 */
#pragma once

#include "ReferenceModule.h"

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/SaturatorMk2DcBlocker.h"
#include "modules/dsp/SaturatorMk2FilterCoefficients.h"
#include "modules/dsp/SaturatorMk2OnePole.h"
#include "modules/dsp/TransposedBiquad.h"

namespace KestraTest
{
/** The saturator, sample by sample, with the C library's tanh. */
class PlainSaturator final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override { values[index] = value; }
    void process (double** channels, int numChannels, int numSamples) override;

private:
    /** The module's parameter indices. */
    enum Parameter
    {
        dcFilter,
        showTab,
        gainCompensation,
        mix,
        preLpPower,
        preHpPower,
        preHighpass,
        preLowpass,
        circuit,
        even,
        drive,
        output,
        peqLowFrequency,
        peqHighFrequency,
        peqLowGain,
        peqHighGain,
        peqHighQ,
        peqLowQ,
        focusFrequency,
        focusAmount,
        focusWidth
    };

    // Per-channel state. The coefficients live in the shared FilterCoefficients, so only the
    // running filter memory is kept here.
    struct Channel
    {
        Tessavon::CppFx::SaturatorMk2::OnePole lowpass, highpass;
        Tessavon::CppFx::TransposedBiquad boost, cut, low, high;
        Tessavon::CppFx::SaturatorMk2::DcBlocker inputDc, outputDc;
        double envelope = 0.0;
    };

    // Every parameter is 0 until set.
    double values[21] = {};
    double rate = 44100.0;
    // One ramp per parameter, indexed by the enum.
    compat::LinearSmoothedValue<double> ramps[21];
    Channel channels[2];
    Tessavon::CppFx::SaturatorMk2::FilterCoefficients coefficients;
};
} // namespace KestraTest
