#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/LimiterV2GainRamp.h"
#include "modules/dsp/LimiterV2Unit.h"
#include "modules/dsp/ModuleMath.h"

namespace Tessavon::CppFx::LimiterV2
{
/** A stereo brickwall limiter with up to 20 ms lookahead, two detector algorithms ("A" and "B"),
    three release characters and a clip at the ceiling; postProcess clips once more at the base
    rate. Channel 2 carries the gain-reduction trace on the way out. */
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        lookaheadIndex,
        inputGainIndex,
        releaseIndex,
        ceilingIndex,
        punchIndex,
        holdIndex,
        reactivityIndex,
        modeIndex,
        numParameters
    };

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Limiter V2"; }
    const char* getCategory() const override { return "Dynamics"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 3; }

    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }

    bool supportsOversampling() const override { return true; }
    int getNumOversamplingFactors() const override { return numOversamplingChoices; }
    int getOversamplingFactor (int index) const override { return oversamplingChoice (index); }

    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    /** The delay beyond the lookahead parameter's own: the delayed path is never shorter than one
        sample, so a lookahead that rounds to 0 samples still delays by 1. */
    int getLatencySamples() const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    bool hasPostProcess() const override { return true; }
    void postProcess (double** channels, int numChannels, int numSamples, double sampleRate) override;

private:
    /** The lookahead in samples for the current setting and rate. */
    int getLookaheadSamples() const noexcept;

    void retargetRamps() noexcept;
    Unit::Settings makeSettings() const noexcept;

    double sampleRate = 44100.0;
    double lookaheadMs = 1.5, inputGainDb = 0.0, releaseMs = 40.0, ceilingDb = -1.0, punch = 0.0, holdMs = 0.5;
    double reactivity = 1.0, mode = 0.0;
    int blockSize = 0, maxDelay = 0;
    bool prepared = false;
    double lastMinimumTrace = 0.0;

    GainRamp inputGain, ceiling;
    Unit unitA, unitB;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::LimiterV2
