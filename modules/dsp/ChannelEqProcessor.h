#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/DirectFormBiquad.h"

#include <array>

namespace Tessavon::CppFx::ChannelEq
{
/** Console-style channel equaliser: switchable high-pass, low shelf, two bells whose Q follows
    their gain, and a high shelf whose slope follows its gain, in series on a stereo pair. */
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        highpassPower = 0,
        highpass,
        lowShelfHz,
        lowShelfGain,
        lowMidHz,
        lowMidGain,
        highMidHz,
        highMidGain,
        highShelfHz,
        highShelfGain,
        numParameters
    };

    using Coefficients = BiquadCoefficients;

    using SectionCoefficients = std::array<Coefficients, 5>;

    /** One section (0 high-pass, 1 low shelf, 2 low mid, 3 high mid, 4 high shelf). */
    static Coefficients designSection (int section, const std::array<double, numParameters>& values,
                                       double sampleRate) noexcept;

    /** Q of the low-mid and high-mid bells at a gain in dB. */
    static double lowMidQ (double gainDecibels) noexcept;
    static double highMidQ (double gainDecibels) noexcept;

    /** Shelf slope of the high shelf at a gain in dB. */
    static double highShelfSlope (double gainDecibels) noexcept;

    const char* getTypeId() const override;
    const char* getName() const override { return "Channel Eq"; }
    const char* getCategory() const override { return "Filters & EQ"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    /** The stored (conditioned) value of a parameter. */
    double getParameterValue (int index) const noexcept { return parameterValues[(size_t) index]; }

private:
    using ChannelState = std::array<DirectFormBiquad, 5>;

    void prepareAt (double newSampleRate) noexcept;
    std::array<double, numParameters> currentValues() const noexcept;
    void refreshCoefficients() noexcept;
    /** Clears the filters when a filter's history has left the audio range or the block's input did
        (from firstOutOfRange on), and silences the block from there. */
    void recoverFromOutOfRangeState (double** channels, int numSamples, int firstOutOfRange) noexcept;
    static double processChain (ChannelState& state, const SectionCoefficients& c, double x,
                                double highpassWeight) noexcept;

    /** processChain over a block of both channels, with the two in one register. */
    void processChainPair (double* left, double* right, int numSamples, double highpassWeight) noexcept;

    std::array<double, numParameters> parameterValues{0.0, 24.0, 250.0, 0.0, 250.0, 0.0, 2000.0, 0.0, 4400.0, 0.0};
    std::array<compat::LinearSmoothedValue<double>, numParameters> smoothers;
    std::array<ChannelState, 2> filterState{};
    SectionCoefficients coefficients;
    std::array<double, numParameters> designedValues{};
    double sampleRate = 44100.0;
    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::ChannelEq
