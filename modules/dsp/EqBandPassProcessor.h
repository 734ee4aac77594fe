#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/EqKitCrossfade.h"
#include "modules/dsp/EqKitModule.h"
#include "modules/dsp/TransposedBiquad.h"

#include <algorithm>

namespace Tessavon::CppFx::EqBandPass
{
/** A band pass on channels 0 and 1: Butterworth high-pass and low-pass edges around the centre
    frequency (12 to 48 dB/oct), normalised to unity at the centre. Changes crossfade over 10 ms
    from a frozen copy of the old filter set. */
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

    static constexpr int maxSections = 4;

    Processor() = default;

    const char* getTypeId() const override;
    const char* getName() const override { return "Eq Band Pass"; }

    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

private:
    struct FilterSet
    {
        BiquadCoefficients lowPass[maxSections], highPass[maxSections];
        TransposedBiquad lowPassStates[2][maxSections], highPassStates[2][maxSections];
        double normalisation = 1.0, normalisationTarget = 1.0;

        void resetStates() noexcept;
        bool isInRange() const noexcept;
        double processSample (int channel, double x, int numSections) noexcept;

        void advanceNormalisation (double approach) noexcept
        {
            normalisation += (normalisationTarget - normalisation) * approach;
        }
    };

    struct DesignCache
    {
        double frequency = 0.0, q = 0.0;
        int slope = -1;
        double sampleRate = 0.0;
    };

    static int sectionCount (int slope) noexcept { return std::min (std::max (slope, 0), 3) + 1; }

    /** The block sample by sample, crossfading while a crossfade runs. */
    void processBySample (double** channels, int numProcessed, int numSamples, double approach) noexcept;

    /** The steady block (no crossfade) over both channels at once, for distinct channels. */
    template <int numSections>
    void processSteadyPair (double* left, double* right, int numSamples, double approach) noexcept;

    void designCurrentSet() noexcept;
    void startCrossfade() noexcept;
    void stopAndClear() noexcept;

    double frequency = 200.0, q = 0.707;
    int slope = 1;

    FilterSet current, outgoing;
    int outgoingSlope = 1;
    DesignCache cache;
    EqKit::Crossfade crossfade;

    double sampleRate = 44100.0;
    bool prepared = false;
};

/** Creates a module in its start state, with its description; the caller owns it. */
CppModuleProcessor* create();
} // namespace Tessavon::CppFx::EqBandPass
