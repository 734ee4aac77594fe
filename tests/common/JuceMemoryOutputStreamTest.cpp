#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace JuceMemoryOutputStreamTests
{
// JUCE's MemoryOutputStream in the build's mended copy grows its block by half its size, so that
// writing a large state moves it a number of times that grows with the log of its size, not with
// its megabytes.
TEST (JuceMemoryOutputStream, WritingSixtyFourMegabytesGrowsTheBlockFewTimes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    const juce::HeapBlock<char> piece (4096, true);
    int growths = 0;

    for (auto size = block.getSize(); out.getDataSize() < (size_t) 64 * 1024 * 1024;)
    {
        ASSERT_TRUE (out.write (piece, 4096));

        if (block.getSize() != size)
        {
            size = block.getSize();
            ++growths;
        }
    }

    EXPECT_LT (growths, 40);
}
} // namespace JuceMemoryOutputStreamTests
