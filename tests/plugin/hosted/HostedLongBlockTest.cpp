#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using KestraTest::HostedPlugin;

namespace HostedLongBlockTests
{
namespace
{
/** Stereo input through the instance in blocks of these lengths, as a host that ignores the
    size it prepared passes them; both output channels one after the other. */
std::vector<float> processInBlocks (juce::AudioProcessor& instance, const std::vector<float>& left,
                                    const std::vector<float>& right, const std::vector<int>& lengths)
{
    const auto total = (int) left.size();
    std::vector<float> output ((size_t) total * 2);
    juce::AudioBuffer<float> buffer (2, *std::max_element (lengths.begin(), lengths.end()));
    juce::MidiBuffer midi;
    auto start = 0;

    for (const auto length : lengths)
    {
        buffer.setSize (2, length, false, false, true);
        buffer.copyFrom (0, 0, left.data() + start, length);
        buffer.copyFrom (1, 0, right.data() + start, length);
        instance.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), length, output.begin() + start);
        std::copy_n (buffer.getReadPointer (1), length, output.begin() + total + start);
        start += length;
    }

    return output;
}

// A host may pass blocks longer than it prepared: the plug-in processes them whole, and what
// comes out is what the same audio gives in blocks of the prepared size.
TEST (HostedLongBlocks, AreProcessedAsTheSameAudioInBlocksOfThePreparedSize)
{
    constexpr auto prepared = 128;
    const std::vector<int> lengths{2 * prepared,      4 * prepared,     16 * prepared,   3 * prepared + 1,
                                   5 * prepared + 37, 9 * prepared - 1, 2 * prepared + 1};
    const auto total = std::accumulate (lengths.begin(), lengths.end(), 0);
    const auto left = KestraTest::pinkNoise (total, 11, 0.25f);
    const auto right = KestraTest::pinkNoise (total, 12, 0.25f);

    auto reference = HostedPlugin::load (48000.0, prepared);
    auto instance = HostedPlugin::load (48000.0, prepared);
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (instance, nullptr);
    HostedPlugin::prepareOffline (*reference, 48000.0, prepared);
    HostedPlugin::prepareOffline (*instance, 48000.0, prepared);

    const auto expected = HostedPlugin::process (*reference, left, right, prepared);
    const auto output = processInBlocks (*instance, left, right, lengths);

    ASSERT_TRUE (std::all_of (output.begin(), output.end(), [] (float sample) { return std::isfinite (sample); }));
    EXPECT_GT (*std::max_element (output.begin(), output.end()), 0.01f);

    auto worst = 0.0f;
    auto worstAt = 0;

    for (size_t i = 0; i < output.size(); ++i)
        if (const auto difference = std::abs (output[i] - expected[i]); difference > worst)
        {
            worst = difference;
            worstAt = (int) i;
        }

    EXPECT_LT (worst, 1.0e-6f) << "at sample " << worstAt % total << " of channel " << worstAt / total;
}
} // namespace
} // namespace HostedLongBlockTests
