#include "common/ZeroedAudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ZeroedAudioBufferTest
{
using Tessavon::ZeroedAudioBuffer;

bool allZero (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (ch, i) != 0.0 || std::signbit (buffer.getSample (ch, i)))
                return false;

    return true;
}

void fillCounting (juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (ch + 1) * 1.0e6 + i);
}

bool holdsCounting (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (ch, i) != (ch + 1) * 1.0e6 + i)
                return false;

    return true;
}

#if JUCE_LINUX
size_t pagesOf (size_t bytes)
{
    const auto pageSize = (size_t) sysconf (_SC_PAGESIZE);
    return (bytes + pageSize - 1) / pageSize;
}

/** Pages of the block starting at the (page-aligned) address that are in memory. */
int residentPages (const void* start, size_t bytes)
{
    std::vector<unsigned char> flags (pagesOf (bytes));

    if (mincore (const_cast<void*> (start), bytes, flags.data()) != 0)
        return -1;

    return (int) std::count_if (flags.begin(), flags.end(), [] (unsigned char f) { return (f & 1) != 0; });
}
#endif

// Small (heap) and large (page) sizes, odd lengths and empty shapes: every sample reads +0,
// each channel holds its own samples, and moving keeps them where they are.
TEST (ZeroedAudioBuffer, StartsAtZeroWithChannelsApartAndMovesWithoutCopying)
{
    struct Case
    {
        int channels, samples;
    };

    for (const auto& c : {Case{2, 12000}, Case{2, 5}, Case{3, 24001}, Case{1, 1}, Case{0, 100}, Case{2, 0}})
    {
        SCOPED_TRACE (std::to_string (c.channels) + " x " + std::to_string (c.samples));
        ZeroedAudioBuffer zeroed (c.channels, c.samples);
        auto& buffer = zeroed.getBuffer();
        ASSERT_EQ (buffer.getNumChannels(), c.channels);
        ASSERT_EQ (buffer.getNumSamples(), c.samples);
        EXPECT_TRUE (allZero (buffer));

        fillCounting (buffer);
        ASSERT_TRUE (holdsCounting (buffer));
        const auto* first = c.channels > 0 ? buffer.getReadPointer (0) : nullptr;

        ZeroedAudioBuffer moved (std::move (zeroed));
        EXPECT_EQ (zeroed.getBuffer().getNumChannels(), 0);
        EXPECT_TRUE (holdsCounting (moved.getBuffer()));

        ZeroedAudioBuffer assigned (1, 70000);
        assigned = std::move (moved);
        EXPECT_TRUE (holdsCounting (assigned.getBuffer()));

        if (first != nullptr)
            EXPECT_EQ (assigned.getBuffer().getReadPointer (0), first);

        assigned.makeResident();
        EXPECT_TRUE (holdsCounting (assigned.getBuffer()));
    }
}

#if JUCE_LINUX
// A large block is not touched until it is used: none of its pages is in memory after it is
// made, all of them after makeResident, which keeps them zero.
TEST (ZeroedAudioBuffer, ALargeBlockStaysOutOfMemoryUntilMadeResident)
{
    constexpr int channels = 2, samples = 48000;
    ZeroedAudioBuffer zeroed (channels, samples);
    const auto* start = zeroed.getBuffer().getReadPointer (0);
    const auto bytes = (size_t) channels * samples * sizeof (double);
    ASSERT_GE (bytes, ZeroedAudioBuffer::pageStorageBytes);

    EXPECT_EQ (residentPages (start, bytes), 0);
    zeroed.makeResident();
    EXPECT_EQ (residentPages (start, bytes), (int) pagesOf (bytes));
    EXPECT_TRUE (allZero (zeroed.getBuffer()));
}
#endif
} // namespace ZeroedAudioBufferTest
