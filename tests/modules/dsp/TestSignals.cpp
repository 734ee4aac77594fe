#include "TestSignals.h"

#include <juce_core/juce_core.h>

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

std::vector<double> runOnBothChannels (Tessavon::CppModuleProcessor& module, std::vector<double> left)
{
    auto right = left;
    double* channels[] = {left.data(), right.data()};
    module.process (channels, 2, (int) left.size());
    return left;
}
} // namespace KestraTest
