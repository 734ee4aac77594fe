#include "AllocationCounter.h"
#include "ModuleTestHost.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace NonFiniteRecoveryTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

namespace
{
constexpr int blockSize = 512;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

/** Every parameter but the switch at a fraction of its range; a negative fraction keeps the defaults. */
void applyPosition (KestraTest::ModuleTestHost& host, float position)
{
    auto info = std::make_unique<ParameterInfo>();

    for (int p = 0; position >= 0.0f && p < host.module().getNumParameters(); ++p)
    {
        host.module().getParameterInfo (p, info.get());

        if (juce::String (info->id) != "device/enabled")
            host.setParameter (p, info->minimum + position * (info->maximum - info->minimum));
    }
}

/** Blocks of noise on every channel, the same for the same block index. */
class NoiseSource
{
public:
    explicit NoiseSource (int numChannels)
        : samples (KestraTest::noise (numChannels * blockSize * 8, 3))
    {
    }

    void fill (juce::AudioBuffer<double>& buffer, int blockIndex) const
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5 * samples[(size_t) ((blockIndex % 8) * blockSize * 2 + ch * 97 + i)]);
    }

private:
    std::vector<double> samples;
};

bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

double largestDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    auto largest = 0.0;

    for (int ch = 0; ch < juce::jmin (2, a.getNumChannels()); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}
} // namespace

// A burst of NaN or infinity from upstream: every module's output is finite again from the first
// block whose input is finite, its detectors and filters work again (it converges on a twin that
// got silence in place of the burst), and nothing is allocated on the way. Delays pass the burst on
// after their delay like any other samples, so the delay settings are left at 0.
TEST (NonFiniteRecovery, EveryModuleRecoversWithinOneBlock)
{
    struct Burst
    {
        const char* name;
        double first, second;
    };

    const Burst bursts[] = {{"NaN", notANumber, notANumber}, {"infinity", infinity, -infinity}};
    const auto* entries = getModuleEntries();

    for (int e = 0; e < ModuleTypes::numModuleTypes; ++e)
    {
        SCOPED_TRACE (entries[e].typeId);

        for (const auto sampleRate : {44100.0, 96000.0})
            for (const auto position : {-1.0f, 0.3f, 0.85f})
                for (const auto& burst : bursts)
                {
                    SCOPED_TRACE (testing::Message()
                                  << sampleRate << " Hz, position " << position << ", " << burst.name);
                    KestraTest::ModuleTestHost host (entries[e].typeId, sampleRate, blockSize);
                    KestraTest::ModuleTestHost twin (entries[e].typeId, sampleRate, blockSize);

                    for (auto* h : {&host, &twin})
                    {
                        applyPosition (*h, position);

                        if (const auto delay = h->parameterIndex ("delaySamples"); delay >= 0)
                            h->setParameter (delay, 0.0f);
                    }

                    auto buffer = host.makeBuffer (blockSize), twinBuffer = twin.makeBuffer (blockSize);
                    const NoiseSource source (buffer.getNumChannels());
                    const auto burstBlock = 4;
                    const auto numBlocks = burstBlock + 1 + (int) (2.0 * sampleRate) / blockSize;
                    auto finiteAfterBurst = true;
                    auto allocations = 0L;

                    for (int block = 0; block < numBlocks; ++block)
                    {
                        source.fill (buffer, block);
                        source.fill (twinBuffer, block);

                        const KestraTest::AllocationCounter counter;

                        if (block == burstBlock)
                        {
                            for (int i = 100; i < 140; ++i)
                            {
                                buffer.setSample (0, i, burst.first);
                                twinBuffer.setSample (0, i, 0.0);
                            }

                            buffer.setSample (1, 300, burst.second);
                            twinBuffer.setSample (1, 300, 0.0);
                        }

                        host.process (buffer);
                        allocations += counter.getCount();
                        twin.process (twinBuffer);

                        if (block > burstBlock)
                            finiteAfterBurst = finiteAfterBurst && allFinite (buffer);
                    }

                    EXPECT_TRUE (finiteAfterBurst);
                    EXPECT_EQ (allocations, 0);
                    // Filters meet their twin exactly; detectors with second-long attack and release
                    // times are still closing in after two seconds.
                    EXPECT_LT (largestDifference (buffer, twinBuffer), 0.05);

                    for (int output = 0; output < host.module().getNumGainReductionValues(); ++output)
                        EXPECT_NEAR (host.module().getGainReductionValue (output),
                                     twin.module().getGainReductionValue (output), 0.5);
                }
    }
}
} // namespace NonFiniteRecoveryTests
