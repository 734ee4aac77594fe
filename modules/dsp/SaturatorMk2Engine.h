#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/SaturatorMk2DcBlocker.h"
#include "modules/dsp/SaturatorMk2FilterCoefficients.h"
#include "modules/dsp/SaturatorMk2OnePole.h"
#include "modules/dsp/TransposedBiquad.h"

#include <array>
#include <cstddef>

namespace Tessavon::CppFx::SaturatorMk2
{
/** The saturator's processing state: stored values, their ramps, the per-channel filter chain. */
class Engine
{
public:
    static constexpr int numParameters = 21;

    enum Parameter
    {
        dcFilter = 0,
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

    explicit Engine (const std::array<double, numParameters>& initialValues) noexcept;

    /** Stores an already conditioned value; the ramps take it at the next block. */
    void setValue (int index, double value) noexcept;
    double getValue (int index) const noexcept { return values[(size_t) index]; }

    void prepare (double newSampleRate) noexcept;
    void release() noexcept { prepared = false; }

    /** Ends the ramps at the values set and designs the filters for them, keeping the history. */
    void settle() noexcept;

    /** What the output goes on for once the input stops: the DC filters' memory of the offset the
        circuits leave, decaying by 0.9997 per sample, from about -45 dBFS (the offset at the
        creator rack's levels) to -120 dBFS, less what the mix takes off; 0 with the filters off. */
    double getTailSeconds() const noexcept;

    bool isPrepared() const noexcept { return prepared; }
    double getSampleRate() const noexcept { return sampleRate; }

    void process (double** channels, int numChannels, int numSamples) noexcept;

private:
    struct Channel
    {
        void reset() noexcept;
        bool isInRange() const noexcept;

        OnePole preLowpass, preHighpass;
        TransposedBiquad focusBoost, focusCut, lowShelf, highShelf;
        DcBlocker inputDc, outputDc;
        double envelope = 0.0;
    };

    /** The dB-to-factor conversions of drive, compensation and output, redone only on change. */
    struct GainFactors
    {
        void update (double newDriveDb, double newOutputDb) noexcept;

        double driveDb = 0.0, outputDb = 0.0;
        double drive = 1.0, compensation = 1.0, output = 1.0;
    };

    struct Controls
    {
        double dc, gc, mix, lp, hp, even, blend, circuit, driveFactor, gain;
    };

    FilterCoefficients::Inputs designInputs() const noexcept;

    /** The controls for the ramps' current values; brings the designs and gain factors up to date. */
    Controls currentControls() noexcept;

    /** One sample of both channels in place: the chain up to the circuit, the circuit, and the
        chain after it. */
    void processFrame (double (&frame)[2], const Controls& controls) noexcept;

    /** Which filter sections run; one that passes its input unchanged may be skipped. */
    struct ActiveSections
    {
        bool boost = true, cut = true, low = true, high = true;

        bool operator== (const ActiveSections& other) const noexcept
        {
            return boost == other.boost && cut == other.cut && low == other.low && high == other.high;
        }
    };

    ActiveSections activeSections (const Channel& channel) const noexcept;
    double driveStage (Channel& channel, double x, const Controls& controls, ActiveSections active) const noexcept;
    double outputStage (Channel& channel, double x, double driven, double shaped, const Controls& controls,
                        ActiveSections active) const noexcept;

    /** Both channels' filter states side by side, for stretches where the two run the same sections:
        each lane gives exactly what its channel's own stages give. */
    struct ChannelPair
    {
        ChannelPair (const Channel& left, const Channel& right) noexcept;
        void storeTo (Channel& left, Channel& right) const noexcept;

        DoublePair lowpass, highpass, inputDcInput, inputDcOutput, outputDcInput, outputDcOutput;
        TransposedBiquad::PairState boost, cut, low, high;
    };

    /** The designs and controls splat across both lanes. */
    struct PairConstants
    {
        PairConstants (const FilterCoefficients& coefficients, const Controls& controls) noexcept;

        using Section = TransposedBiquad::PairState::Coefficients;
        DoublePair lowpassA, lowpassB, highpassA, highpassB;
        Section boost, cut, low, high;
        DoublePair dc, lp, hp, driveFactor, blend, gain, mix;
    };

    static DoublePair driveStage (ChannelPair& channels, DoublePair x, const PairConstants& k,
                                  ActiveSections active) noexcept;
    static DoublePair outputStage (ChannelPair& channels, DoublePair x, DoublePair driven, DoublePair shaped,
                                   const PairConstants& k, ActiveSections active) noexcept;

    /** One filter stage over a chunk: pairStep (pair, n, sections) with both channels in one register
        when they run the same sections, else channelStep (channel, ch, n, sections) channel by channel. */
    template <typename PairStep, typename ChannelStep>
    void runFilterStage (int length, PairStep&& pairStep, ChannelStep&& channelStep) noexcept;

    /** The block while no ramp moves: controls, designs and gains once, the filter chain in block
        passes around the circuit, sections that pass their input unchanged skipped, and warmth's
        tanh as one vectorised pass. The results are processFrame's. */
    void processSteady (double* left, double* right, int numSamples) noexcept;

    static constexpr int chunkLength = 64;

    struct ChunkScratch
    {
        double input[2][chunkLength], driven[2][chunkLength], shaped[2][chunkLength];
    } scratch;

    double sampleRate = 44100.0;
    std::array<double, numParameters> values;
    std::array<compat::LinearSmoothedValue<double>, numParameters> ramps;
    std::array<Channel, 2> channelStates;
    FilterCoefficients coefficients;
    GainFactors gains;
    bool prepared = false;
};
} // namespace Tessavon::CppFx::SaturatorMk2
