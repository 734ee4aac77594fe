/*
 * A reference Vott built on the ReferenceModule interface. It holds the raw parameter values, nine
 * smoothed values, a crossover and six dynamics units, and keeps four published gain-reduction
 * readings for the host to read back. Each unit has two RMS windows, two ring buffers with a write
 * index and delay, and gate and gain ramps.
 */
#pragma once

#include "ReferenceModule.h"

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/DynamicsRamp.h"
#include "modules/dsp/RmsWindow.h"
#include "modules/dsp/VottCrossover.h"

#include <vector>

namespace KestraTest
{
/** The Vott, sample by sample, with the C library's log10 and exp and divided decay steps. */
class PlainVott final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override;
    void process (double** channels, int numChannels, int numSamples) override;
    // published is read without a bounds check, so output must be 0 to 3.
    double getGainReduction (int output) const override { return published[output]; }

private:
    struct Unit
    {
        bool upward = false;
        Tessavon::CppFx::RmsWindow rms[2];
        double gateEnvelope = 0.0, gain = 0.0;
        Tessavon::CppFx::DynamicsRamp gate, ramp;
        std::vector<double> ring[2];
        int mask = 0, writeIndex = 0, delay = 0;

        // Works on one stereo sample in place through the two references. The rate comes in as an
        // argument because the unit does not store it.
        void process (double& left, double& right, double threshold, double ratio, double attack, double release,
                      double rate);
    };

    double values[17] = {};
    double rate = 44100.0, published[4] = {}, windowMinimum = 0.0;
    int blockSize = 1, countdown = 1;
    compat::LinearSmoothedValue<double> smoothed[9];
    Tessavon::CppFx::Vott::Crossover crossover;
    Unit units[6];
};
} // namespace KestraTest
