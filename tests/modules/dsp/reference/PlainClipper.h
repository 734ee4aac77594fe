/*
 * Declares the sample-by-sample clipper. setParameter stores raw values by enum index, and
 * getGainReduction returns the lowest meter value from the last process call.
 */
#pragma once

#include "ReferenceModule.h"

#include "compat/LinearSmoothedValue.h"

namespace KestraTest
{
/** The clipper, sample by sample. */
class PlainClipper final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override { values[index] = value; }
    void process (double** channels, int numChannels, int numSamples) override;
    void postProcess (double** channels, int numChannels, int numSamples) override;
    double getGainReduction (int) const override { return published; }

private:
    /** The module's parameter indices. */
    enum Parameter
    {
        mix,
        ceiling,
        shape,
        pushDb
    };

    // Defaults follow the enum order: mix 100, ceiling 0 dB, shape 50, push 0 dB.
    double values[4] = {100.0, 0.0, 50.0, 0.0};
    // meter carries across blocks and is reset only by prepare.
    double rate = 44100.0, meter = 0.0, published = 0.0;
    compat::LinearSmoothedValue<double> push;
};
} // namespace KestraTest
