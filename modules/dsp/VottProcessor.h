#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/VottCrossover.h"
#include "modules/dsp/VottDynamicsUnit.h"

#include <array>

namespace Tessavon::CppFx::Vott
{
/** A three-band upward and downward compressor. A flat-summing crossover splits the input; each
    band runs through an input gain, an upward and a downward unit and an output gain. "Amount"
    scales every ratio and the built-in gain offsets, "Time" the release and low-band attack
    times. Channels 2 to 5 carry the total, low, mid and high downward gain reduction. */
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        frequencyLowIndex,
        frequencyHighIndex,
        amountIndex,
        timeIndex,
        highUpwardIndex,
        highDownIndex,
        midUpwardIndex,
        midDownIndex,
        lowUpwardIndex,
        lowDownIndex,
        showTabIndex,
        lowInputGainIndex,
        lowOutputGainIndex,
        midInputGainIndex,
        midOutputGainIndex,
        highInputGainIndex,
        highOutputGainIndex,
        numParameters
    };

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Vott"; }
    const char* getCategory() const override { return "Dynamics"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 6; }

    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }

    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    /** The delay of the band path: two units of delay each. */
    int getLatencySamples() const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    /** Snaps x onto N equal steps between lo and hi, halves away from zero; below lo gives lo. */
    static double snapToGrid (double x, double lo, double hi, double numSteps) noexcept;

private:
    enum UnitIndex
    {
        lowUp,
        lowDown,
        midUp,
        midDown,
        highUp,
        highDown,
        numUnits
    };

    static constexpr int numSmoothed = 9;

    /** Clears the crossover and every unit when their state has left the audio range or the block's
        input did (from firstOutOfRange on), and silences the block from there. */
    void recoverFromOutOfRangeState (double** channels, int numChannels, int numSamples, int firstOutOfRange) noexcept;

    // Parameter values in their own units, by parameter index (the tab selector is not kept).
    std::array<double, numParameters> values{};
    double sampleRate = 44100.0;
    int blockSize = 1;
    bool prepared = false;

    // Frequency low, frequency high, amount, then input and output gain of low, mid and high.
    std::array<compat::LinearSmoothedValue<double>, numSmoothed> smoothed;

    Crossover crossover;
    std::array<DynamicsUnit, numUnits> units{
        DynamicsUnit (DynamicsUnit::Direction::upward), DynamicsUnit (DynamicsUnit::Direction::downward),
        DynamicsUnit (DynamicsUnit::Direction::upward), DynamicsUnit (DynamicsUnit::Direction::downward),
        DynamicsUnit (DynamicsUnit::Direction::upward), DynamicsUnit (DynamicsUnit::Direction::downward)};

    double windowMinimum = 0.0;
    int windowCountdown = 1;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Vott
