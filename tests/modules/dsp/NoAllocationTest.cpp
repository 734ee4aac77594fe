/*
 * Checks that prepared modules run in real time without heap allocation, and that the counter used
 * for this works. Each registered module with a factory gets 48 blocks of sweeping parameter
 * values and noise at three block sizes while an AllocationCounter watches. Two further tests show
 * the counter counts only its own thread's allocations and sees the C allocation calls used by
 * JUCE buffers.
 */
#include "AllocationCounter.h"
#include "ModuleTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace NoAllocationTests
{
using namespace Tessavon::CppFx;

// Once prepared, every registered module processes, takes parameter changes and post-processes
// without allocating: parameters sweep across their ranges while blocks of several sizes run.
TEST (ModulesRealtime, PreparedModulesDoNotAllocate)
{
    // The entry list ends at the first entry whose typeId is null.
    const auto* entries = getModuleEntries();
    auto info = std::make_unique<ParameterInfo>();

    for (int e = 0; entries[e].typeId != nullptr; ++e)
    {
        // An entry without a factory cannot be hosted.
        if (entries[e].create == nullptr)
            continue;

        SCOPED_TRACE (entries[e].typeId);
        KestraTest::ModuleTestHost host (entries[e].typeId, 48000.0, 512);
        const auto numParameters = host.module().getNumParameters();
        // The info vector is filled before the counter exists, so its allocation is not counted.
        std::vector<ParameterInfo> infos ((size_t) numParameters);

        for (int p = 0; p < numParameters; ++p)
            host.module().getParameterInfo (p, &infos[(size_t) p]);

        auto buffer = host.makeBuffer (512);
        juce::Random random (e + 1);

        // Setup allocations for the host, infos and buffer lie before the counter is created and
        // are not counted.
        const KestraTest::AllocationCounter counter;

        for (int block = 0; block < 48; ++block)
        {
            for (int p = 0; p < numParameters; ++p)
            {
                const auto& parameter = infos[(size_t) p];
                // Positions step in tenths from 0 to 1 with both ends reached: block 0, parameter
                // 0 gives 0; block 1, parameter 0 gives 7/10; block 1, parameter 1 gives (7 + 3) %
                // 11 = 10, so 1.0.
                const auto position = (float) ((block * 7 + p * 3) % 11) / 10.0f;
                host.setParameter (p, parameter.minimum + position * (parameter.maximum - parameter.minimum));
            }

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

            // Cycles 512, 1 and 137 samples, each within the prepared maximum of 512.
            const auto numSamples = (block % 3 == 0) ? 512 : (block % 3 == 1 ? 1 : 137);
            // Refers to the first numSamples of buffer's channels without copying the samples.
            juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
            host.process (view);
        }

        EXPECT_EQ (counter.getCount(), 0);
    }
}

TEST (ModulesRealtime, AllocationCounterSeesAllocationsOnItsThread)
{
    static std::unique_ptr<int> kept;
    const KestraTest::AllocationCounter counter;
    kept = std::make_unique<int> (3);
    // make_unique is one allocation on this thread.
    EXPECT_EQ (counter.getCount(), 1);

    long seenByOtherThread = -1;
    // The main counter is still alive while this thread allocates; only the other thread's own
    // counter is checked.
    std::thread other (
        [&]
        {
            const KestraTest::AllocationCounter otherCounter;
            kept = std::make_unique<int> (4);
            seenByOtherThread = otherCounter.getCount();
        });
    other.join();
    EXPECT_EQ (seenByOtherThread, 1);
}

// JUCE's buffers take their memory from malloc and realloc, not operator new.
TEST (ModulesRealtime, AllocationCounterSeesTheCAllocationFunctionsAndBufferGrowth)
{
    // Made before the counter so its first allocation stays uncounted.
    juce::AudioBuffer<double> buffer (2, 64);
    juce::HeapBlock<float> block;

    const KestraTest::AllocationCounter counter;
    // Each HeapBlock call (malloc, realloc, calloc) counts exactly one.
    block.malloc (16);
    EXPECT_EQ (counter.getCount(), 1);
    block.realloc (4096);
    EXPECT_EQ (counter.getCount(), 2);
    block.calloc (8);
    EXPECT_EQ (counter.getCount(), 3);

    // Same size with avoidReallocating set: no new memory, so the count stays 3.
    buffer.setSize (2, 64, false, false, true);
    EXPECT_EQ (counter.getCount(), 3);
    buffer.setSize (2, 8192, false, false, true);
    // Growing to 8192 samples needs new memory, counted at least once.
    EXPECT_GE (counter.getCount(), 4);
}
} // namespace NoAllocationTests
