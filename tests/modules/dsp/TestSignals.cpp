/*
 * Seeded noise plus helpers that run a module in place over two channels. processStereo cuts the
 * signal into blocks by offsetting the channel pointers, and runOnBothChannels feeds the same
 * signal to both channels in one block.
 */
#include "TestSignals.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace KestraTest
{
std::vector<double> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<double> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = random.nextDouble() * 2.0 - 1.0;

    return samples;
}

void processStereo (Tessavon::CppModuleProcessor& module, std::vector<double>& left, std::vector<double>& right,
                    int blockSize)
{
    // Only the length of the shorter channel is processed.
    const auto numSamples = (int) std::min (left.size(), right.size());

    for (int start = 0; start < numSamples; start += blockSize)
    {
        double* channels[] = {left.data() + start, right.data() + start};
        module.process (channels, 2, std::min (blockSize, numSamples - start));
    }
}

std::vector<double> runOnBothChannels (Tessavon::CppModuleProcessor& module, std::vector<double> left)
{
    auto right = left;
    // The whole signal as one block, at least 1 so the block step is never zero.
    processStereo (module, left, right, std::max (1, (int) left.size()));
    return left;
}
} // namespace KestraTest
