#pragma once

namespace KestraTest
{
/** A module written plainly, sample by sample with the C maths library, as the fast paths of the
    built-in modules must still compute it. Parameter values arrive already clamped and snapped. */
class ReferenceModule
{
public:
    virtual ~ReferenceModule() = default;

    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void setParameter (int index, double value) = 0;
    virtual void process (double** channels, int numChannels, int numSamples) = 0;
    virtual void postProcess (double** channels, int numChannels, int numSamples) {}

    /** Published gain-reduction value `output`, in dB. */
    virtual double getGainReduction (int output) const { return 0.0; }
};
} // namespace KestraTest
