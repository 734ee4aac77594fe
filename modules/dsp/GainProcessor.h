/*
 * Declares the gain processor. The dB limits serve both the parameter row and the factor
 * conversion. The stored dB value is the target of a linear smoothed factor, and prepared tells
 * process whether it must prepare itself.
 */
#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/CppModuleProcessor.h"

namespace Tessavon::CppFx::Gain
{
/** A gain stage in dB with a 10 ms linear ramp; exactly silent at -70 dB and below. */
class Processor final : public CppModuleProcessor
{
public:
    // Also the threshold at or below which the factor is exactly 0.
    static constexpr double minimumDecibels = -70.0;
    static constexpr double maximumDecibels = 24.0;
    // The parameter row's step in dB.
    static constexpr double stepDecibels = 0.01;

    /** 10^(dB / 20), and exactly 0 at or below -70 dB. */
    static double decibelsToFactor (double decibels) noexcept;

    const char* getTypeId() const override;
    const char* getName() const override { return "Gain"; }
    const char* getCategory() const override { return "Utility"; }
    // Two channels are reported, though process scales every channel it is handed.
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return 1; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    // Returns the stored target in dB, not the ramp's present value.
    double getGainDecibels() const noexcept { return gainDecibels; }

private:
    void prepareAt (double sampleRate) noexcept;

    double gainDecibels = 0.0;
    double sampleRate = 44100.0;
    // Holds a linear factor, not dB.
    compat::LinearSmoothedValue<double> gain;
    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Gain
