#pragma once

#include "modules/dsp/CppModuleProcessor.h"

#include <vector>

namespace Tessavon::CppFx::SampleDelay
{
/** Delays the first two channels by whole samples. A change of delay crossfades between the two
    delays over 50 ms; switching between zero and non-zero fades between the undelayed and the
    delayed signal over 20 ms. The delay is the module's latency parameter. */
class Processor final : public CppModuleProcessor
{
public:
    static constexpr int maximumDelay = 999999;
    static constexpr int lineLength = 1 << 20;

    const char* getTypeId() const override;
    const char* getName() const override { return "Sample Delay"; }
    const char* getCategory() const override { return "System"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return 1; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    int getDelaySamples() const noexcept { return delaySamples; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    int getMixRampLength() const noexcept { return mixRampLength; }

private:
    double readLine (const std::vector<double>& line, int delay) const noexcept;
    void processSteady (double* left, double* right, int numSamples, int delay) noexcept;

    int delaySamples = 0;
    int maxDelay = 0;

    std::vector<double> leftLine, rightLine;
    int writeIndex = 0;
    static constexpr int indexMask = lineLength - 1;

    int delayInUse = -1;
    int previousDelay = 0;
    int crossfadeRemaining = 0;
    int crossfadeLength = 1;

    double mixCurrent = 0.0, mixTarget = 0.0, mixIncrement = 0.0;
    int mixRemaining = 0;
    int mixRampLength = 1;

    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::SampleDelay
