#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/CppModuleProcessor.h"

namespace Tessavon::CppFx::Send
{
/** Copies the main pair, scaled by the send gain, into channels 2 and 3, and either passes the
    main pair or silences it. The send gain ramps over 10 ms; the output mode switches at once. */
class Processor final : public CppModuleProcessor
{
public:
    enum ParameterIndex
    {
        outputIndex = 0,
        gainIndex = 1
    };

    const char* getTypeId() const override;
    const char* getName() const override { return "Send"; }
    const char* getCategory() const override { return "Routing"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 4; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return 2; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    double getOutputMode() const noexcept { return outputMode; }
    double getSendGainDecibels() const noexcept { return gainDecibels; }

private:
    void prepareAt (double sampleRate) noexcept;

    double outputMode = 0.0;
    double passthrough = 1.0;
    double gainDecibels = 0.0;
    double gainFactor = 1.0;
    compat::LinearSmoothedValue<double> sendGain;
    double sampleRate = 44100.0;
    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Send
