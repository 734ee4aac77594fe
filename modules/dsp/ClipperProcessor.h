#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/ModuleMath.h"

#include <array>

namespace Tessavon::CppFx::Clipper
{
/** Drives the signal by a push gain into a ceiling through a curve that runs from fully rounded to
    a hard clip, blends it with the dry signal and reports the overshoot as gain reduction.

    Channels: 0-1 audio, 2 gain-reduction trace, 3-4 a copy of the unprocessed input.
*/
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        mixParameter = 0,
        ceilingParameter,
        shapeParameter,
        pushParameter,
        numParameters
    };

    /** The clipping curve for a knee k in (0, 1]: identity inside [-k, k], a tanh-shaped
        approach to +-1 outside, a hard clip at k = 1. */
    static double clip (double v, double knee) noexcept;

    /** The knee for a shape in percent (0.01 at 0 %, 1 at 100 %). */
    static double kneeForShape (double shapePercent) noexcept;

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Clipper"; }
    const char* getCategory() const override { return "Saturation & Crunch"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 5; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    bool supportsOversampling() const override { return true; }
    int getNumOversamplingFactors() const override { return numOversamplingChoices; }
    int getOversamplingFactor (int index) const override { return oversamplingChoice (index); }
    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    bool hasPostProcess() const override { return true; }
    void postProcess (double** channels, int numChannels, int numSamples, double sampleRate) override;

    double getParameterValue (int index) const noexcept { return values[(size_t) index]; }

private:
    void publish() noexcept;

    /** A ramping push runs in chunks of this length through the gains below. */
    static constexpr int chunkLength = 64;
    double pushGains[chunkLength];

    std::array<double, numParameters> values{100.0, 0.0, 50.0, 0.0};
    compat::LinearSmoothedValue<double> push;
    double sampleRate = 44100.0;
    double meter = 0.0;
    double blockGainReduction = 0.0;
    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Clipper
