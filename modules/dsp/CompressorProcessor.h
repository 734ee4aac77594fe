#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/DynamicsRamp.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/RmsWindow.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::CppFx::Compressor
{
/** A stereo peak or RMS compressor with a soft knee, lookahead of up to 10 ms, a stereo link that
    blends linked and dual-mono gain reduction, and an external side-chain on channels 2 and 3.
    Channel 2 carries the gain-reduction trace on the way out. */
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        modeIndex,
        mixIndex,
        outputGainIndex,
        inputGainIndex,
        lookaheadIndex,
        releaseIndex,
        attackIndex,
        thresholdIndex,
        kneeIndex,
        ratioIndex,
        sidechainIndex,
        stereoLinkIndex,
        numParameters
    };

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Compressor"; }
    const char* getCategory() const override { return "Dynamics"; }
    int getNumInputChannels() const override { return 4; }
    int getNumOutputChannels() const override { return 3; }

    bool hasSidechainInput() const override { return true; }
    int getSidechainFirstChannel() const override { return 2; }
    int getSidechainSecondChannel() const override { return 3; }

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

private:
    void prepareAt (double sampleRate, int maximumBlockSize);

    /** Empties the lookahead delay and puts the detectors and gain ramps back to rest. */
    void clearAudioState() noexcept;
    bool isAudioStateInRange() const noexcept;
    void updateLookaheadSamples() noexcept;
    void updateTargets() noexcept;

    /** Calls apply (smoothedValue, target) for each smoothed value and the target its parameters give. */
    template <typename Apply>
    void forEachSmoothedTarget (Apply&& apply) noexcept;
    void publishValues (double trace, double left, double right) noexcept;

    // Parameter values in their own units.
    double mode = 0.0, mix = 100.0, outputGain = 0.0, inputGain = 0.0, lookahead = 0.0;
    double releaseMs = 30.0, attackMs = 0.0, threshold = 0.0, knee = 0.0, ratio = 4.0, stereoLink = 100.0;
    bool sidechainEnabled = false;
    double sampleRate = 44100.0;

    compat::LinearSmoothedValue<double> inputGainFactor, outputGainFactor, thresholdDb, kneeDb, ratioValue, mixAmount,
        sidechainAmount, linkAmount, lookaheadDelay;

    juce::AudioBuffer<double> delayLine;
    int delayWriteIndex = 0, lookaheadSamples = 0, maxLookaheadSamples = 0;

    RmsWindow rms[2];
    juce::AudioBuffer<double> traceScratch;

    double peakEnvelope[2] = {}, summedEnvelope = 0.0;
    DynamicsRamp gate, linkedReduction, channelReduction[2];
    bool prepared = false;
    int blockSize = 0;

    /** The block runs in chunks: a scalar pass for the detectors and gates, block passes for the
        level conversion and the gains, the gain ramps as the only scalar recursion left between them. */
    static constexpr int chunkLength = 64;

    struct BlockSettings
    {
        double attackLength, releaseLength, peakDecay, summedDecay, gateLength;
        bool rmsMode;
    };

    struct ChunkIo
    {
        double *left, *right;
        const double *sidechainLeft, *sidechainRight;
        double* trace;
    };

    struct Minima
    {
        double trace = 0.0, left = 0.0, right = 0.0;
    };

    /** Detector, level and gate pass; returns whether every sample of the chunk is fully linked. */
    bool detectChunk (const ChunkIo& io, int numSamples, const BlockSettings& settings) noexcept;
    /** Gain computer and gain ramps, then the gains as factors. */
    void followChunk (const ChunkIo& io, int numSamples, bool linked, double releaseLength, Minima& minima,
                      double (&reduction)[2]) noexcept;
    /** Lookahead delay, gains, output gain and mix. */
    void applyChunk (const ChunkIo& io, int numSamples) noexcept;

    struct ChunkScratch
    {
        double raw[2][chunkLength], gained[2][chunkLength], detector[2][chunkLength];
        double levelMax[chunkLength], level[2][chunkLength];
        double threshold[chunkLength], knee[chunkLength], ratio[chunkLength], link[chunkLength];
        double attack[chunkLength], attackReciprocal[chunkLength], reduction[2][chunkLength];

        /** Set for a linked chunk whose threshold, knee and ratio rest: curve holds them, and the
            three arrays are left unfilled. */
        bool steadyCurve = false;
        double curve[3] = {};
    } scratch;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Compressor
