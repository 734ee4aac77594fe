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

/** The largest difference on the main pair; infinity where a difference is not finite. */
double largestDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    auto largest = 0.0;

    for (int ch = 0; ch < juce::jmin (2, a.getNumChannels()); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (const auto difference = std::abs (a.getSample (ch, i) - b.getSample (ch, i)); !(difference <= largest))
                largest = std::isnan (difference) ? infinity : difference;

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

// A 10 ms block of a square far beyond any signal (±1e7, ±1e30) leaves no mark on any module: from
// 50 ms after it the output is within 1e-3 of a fresh module's, at the same settled settings, fed
// the same input since. Kept, such a burst rings out of low filters for seconds, holds a detector's
// gain reduction (silence) and leaves its rounding error in an RMS window's running sum. Delays pass
// the burst on after their delay like any other samples, so the delay settings are left at 0.
TEST (OutOfRangeRecovery, EveryModuleForgetsAHugeBurstWithin50ms)
{
    const auto* entries = getModuleEntries();

    for (int e = 0; e < ModuleTypes::numModuleTypes; ++e)
    {
        SCOPED_TRACE (entries[e].typeId);

        for (const auto sampleRate : {44100.0, 384000.0})
            for (const auto position : {-1.0f, 0.0f, 0.5f, 1.0f})
                for (const auto level : {1.0e7, 1.0e30})
                {
                    SCOPED_TRACE (testing::Message() << sampleRate << " Hz, position " << position << ", +-" << level);
                    const auto tenMilliseconds = (int) (0.01 * sampleRate);
                    KestraTest::ModuleTestHost host (entries[e].typeId, sampleRate, tenMilliseconds);
                    KestraTest::ModuleTestHost fresh (entries[e].typeId, sampleRate, tenMilliseconds);

                    for (auto* h : {&host, &fresh})
                    {
                        applyPosition (*h, position);

                        if (const auto delay = h->parameterIndex ("delaySamples"); delay >= 0)
                            h->setParameter (delay, 0.0f);

                        // Prepared once more with the values taken, so that no parameter glides.
                        h->prepare (sampleRate, tenMilliseconds);
                        h->prepare (sampleRate, tenMilliseconds);
                    }

                    auto buffer = host.makeBuffer (tenMilliseconds), freshBuffer = fresh.makeBuffer (tenMilliseconds);
                    const auto input = KestraTest::noise (tenMilliseconds * 16, e + 1);
                    const auto fill = [&] (juce::AudioBuffer<double>& target, int block)
                    {
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < tenMilliseconds; ++i)
                                target.setSample (ch, i, 0.5 * input[(size_t) (block * tenMilliseconds + i + ch * 7)]);
                    };

                    constexpr int burstBlock = 5, numBlocks = 16;
                    auto largest = 0.0;

                    for (int block = 0; block < numBlocks; ++block)
                    {
                        fill (buffer, block);

                        if (block == burstBlock)
                            for (int ch = 0; ch < 2; ++ch)
                                for (int i = 0; i < tenMilliseconds; ++i)
                                    buffer.setSample (ch, i, (i / 20) % 2 == 0 ? level : -level);

                        host.process (buffer);

                        if (block <= burstBlock)
                            continue;

                        fill (freshBuffer, block);
                        fresh.process (freshBuffer);

                        if (block > burstBlock + 5)
                            largest = juce::jmax (largest, largestDifference (buffer, freshBuffer));
                    }

                    EXPECT_LE (largest, 1.0e-3);
                }
    }
}
} // namespace NonFiniteRecoveryTests
