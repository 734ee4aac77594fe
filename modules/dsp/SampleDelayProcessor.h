#pragma once

#include "common/ReservedHandOver.h"
#include "modules/dsp/CppModuleProcessor.h"

#include <mutex>
#include <vector>

namespace Tessavon::CppFx::SampleDelay
{
/** Delays the first two channels by whole samples. A change of delay crossfades between the two
    delays over 50 ms; switching between zero and non-zero fades between the undelayed and the
    delayed signal over 20 ms. The delay is the module's latency parameter.

    The delay lines are sized at prepare for the delay set then, and for at least
    minimumLineLength samples. A longer delay set later needs reserve first, off the audio
    thread; without it the delay is held to the longest the lines hold until the next prepare. */
class Processor final : public CppModuleProcessor
{
public:
    static constexpr int maximumDelay = 999999;
    static constexpr int minimumLineLength = 1 << 16;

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

    /** Off the audio thread: longer lines for delays up to `samples`, taken over by the next
        block with the audio they hold (what lies beyond it reads as silence, as in new lines).
        Allocates; never waits for the audio thread. */
    void reserve (int samples);

    int getDelaySamples() const noexcept { return delaySamples; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    int getMixRampLength() const noexcept { return mixRampLength; }
    int getLineLength() const noexcept { return (int) leftLine.size(); }

private:
    struct Lines
    {
        std::vector<double> left, right;
    };

    static int lineLengthFor (int delay) noexcept;
    void takeOverReservedLines() noexcept;

    double readLine (const std::vector<double>& line, int delay) const noexcept;
    void processSteady (double* left, double* right, int numSamples, int delay) noexcept;

    int delaySamples = 0;
    int maxDelay = 0;

    std::vector<double> leftLine, rightLine;
    int writeIndex = 0;
    int indexMask = 0;

    // Handed over by reserve; the replaced lines come back to be freed off the audio thread.
    std::mutex reserveMutex;
    ReservedHandOver<Lines> reservedLines;
    int reservedLength = 0;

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
