#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"
#include "modules/dsp/EqKitCrossfade.h"
#include "modules/dsp/EqKitModule.h"

namespace Tessavon::CppFx::EqPeak
{
/** A peaking bell on channels 0 and 1. Each parameter change crossfades over 10 ms from a frozen
    copy of the old filter to the new one; a gain of exactly 0 dB since prepare passes bit for bit. */
class Processor final : public EqKit::Module
{
public:
    enum ParameterIndex
    {
        frequencyIndex,
        gainIndex,
        qIndex,
        numParameters
    };

    Processor() = default;

    const char* getTypeId() const override;
    const char* getName() const override { return "Eq Peak"; }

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
        DirectFormBiquad channels[2];

        void resetHistory() noexcept;
        bool isInRange() const noexcept;
        double processSample (int channel, double x, bool passThrough) noexcept;
    };

    struct DesignCache
    {
        double frequency = 0.0, gain = 0.0, q = 0.0, sampleRate = 0.0;
        bool passThrough = false;
        bool valid = false;
    };

    bool passThroughDecision() const noexcept { return gain == 0.0 && passThroughSinceReset; }
    void refreshCurrentFilter() noexcept;
    void startCrossfade() noexcept;
    void stopAndClear() noexcept;

    double frequency = 700.0, gain = 0.0, q = 0.707;

    Filter current, outgoing;
    DesignCache cache;
    bool passThroughSinceReset = true;
    bool outgoingIsPassThrough = false;
    EqKit::Crossfade crossfade;

    double sampleRate = 44100.0;
    bool prepared = false;
};

/** Creates a module in its start state, with its description; the caller owns it. */
CppModuleProcessor* create();
} // namespace Tessavon::CppFx::EqPeak
