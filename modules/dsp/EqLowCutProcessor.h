#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"
#include "modules/dsp/EqKitCrossfade.h"
#include "modules/dsp/EqKitModule.h"

namespace Tessavon::CppFx::EqLowCut
{
/** A low cut on channels 0 and 1: a one-pole 6 dB/oct or a biquad 12 dB/oct high-pass. Changes,
    including slope switches, crossfade over 10 ms from a frozen copy of the old filter. Runs with
    denormals flushed to zero. */
class Processor final : public EqKit::Module
{
public:
    enum ParameterIndex
    {
        frequencyIndex,
        qIndex,
        slopeIndex,
        numParameters
    };

    Processor() = default;

    const char* getTypeId() const override;
    const char* getName() const override { return "Eq Low Cut"; }

    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

private:
    struct Filter
    {
        BiquadCoefficients coefficients;
        DirectFormBiquad biquads[2];
        double onePoleStates[2]{};

        void resetState() noexcept;
        bool isInRange() const noexcept;
        double processSample (int channel, double x, int slope, double g) noexcept;
        /** Channels 0 and 1 over a block in place; a null channel is skipped. */
        void processPair (double* left, double* right, int numSamples, int slope, double g) noexcept;
    };

    void designBiquad() noexcept;
    double onePoleCoefficient() const noexcept;
    void startCrossfade() noexcept;
    void stopAndClear() noexcept;

    double frequency = 200.0, q = 0.707;
    int slope = 1;

    Filter current, outgoing;
    int outgoingSlope = 1;
    double outgoingG = 0.0;
    EqKit::Crossfade crossfade;

    double sampleRate = 44100.0;
    bool prepared = false;
};

/** Creates a module in its start state, with its description; the caller owns it. */
CppModuleProcessor* create();
} // namespace Tessavon::CppFx::EqLowCut
