#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

#include <cmath>

using KestraTest::HostedPlugin;

namespace HostedRestartTest
{
/** The first sample of either channel above -140 dBFS, or -1. */
int firstAudibleSample (const std::vector<float>& output)
{
    for (size_t i = 0; i < output.size(); ++i)
        if (std::abs (output[i]) > 1.0e-7f)
            return (int) (i % (output.size() / 2));

    return -1;
}

// Hosts release and prepare again when the transport restarts, a device or its rate changes or
// the plug-in is switched off and on: what played before the new prepare is never heard after
// it, whatever the rate, the block size or a state restored in between.
TEST (HostedRestart, ANewPrepareStartsFromSilence)
{
    const struct
    {
        double rate;
        int blockSize;
        bool realtime;
        bool restoresState;
        const char* quality;
        const char* name;
    } cases[] = {
        {48000.0, 512, false, false, nullptr, "same rate"},
        {44100.0, 512, true, false, nullptr, "another rate, in real time"},
        {48000.0, 512, true, true, nullptr, "same rate, state restored, in real time"},
        {44100.0, 512, false, true, "4x", "another rate, state restored, oversampled"},
        {48000.0, 256, false, false, nullptr, "same rate, smaller blocks"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);

        if (c.quality != nullptr)
        {
            auto* quality = HostedPlugin::findParameter (*instance, "Quality");
            ASSERT_NE (quality, nullptr);
            quality->setValueNotifyingHost (quality->getValueForText (c.quality));
        }

        HostedPlugin::prepareOffline (*instance);
        const auto noise = KestraTest::pinkNoise (200 * 512, 61, 0.14f); // about -12 dBFS RMS
        HostedPlugin::process (*instance, noise, noise);
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        instance->releaseResources();

        if (c.restoresState)
            instance->setStateInformation (state.getData(), (int) state.getSize());

        instance->setNonRealtime (!c.realtime);
        instance->prepareToPlay (c.rate, c.blockSize);
        const std::vector<float> silence ((size_t) (4.0 * c.rate), 0.0f);
        const auto output = HostedPlugin::process (*instance, silence, silence, c.blockSize);
        const auto range = juce::FloatVectorOperations::findMinAndMax (output.data(), (int) output.size());
        const auto peak = juce::jmax (-range.getStart(), range.getEnd());
        EXPECT_EQ (firstAudibleSample (output), -1) << "peak " << juce::Decibels::gainToDecibels (peak) << " dBFS";
        instance->releaseResources();
    }
}
} // namespace HostedRestartTest
