#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/EqKitShelfEqualiser.h"

namespace Tessavon::CppFx::EqHighShelf
{
/** A high-shelf biquad on channels 0 and 1 whose shelf type picks one of three gain/Q pairs;
    frequency, gain and Q glide to new values. */
class Processor final : public CppModuleProcessor
{
public:
    using ParameterIndex = EqKit::ShelfEqualiser::ParameterIndex;

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Eq High Shelf"; }
    const char* getCategory() const override { return "EQ Kit"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }

    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }

    bool supportsOversampling() const override { return true; }
    int getNumOversamplingFactors() const override { return 1; }
    int getOversamplingFactor (int index) const override { return index == 0 ? 2 : 1; }

    int getNumParameters() const override { return EqKit::ShelfEqualiser::numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

private:
    EqKit::ShelfEqualiser shelf;
};

/** Creates a module in its start state, with its description; the caller owns it. */
CppModuleProcessor* create();
} // namespace Tessavon::CppFx::EqHighShelf
