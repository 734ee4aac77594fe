#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

using KestraTest::HostedPlugin;

namespace
{
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (HostedVst3, ShowsOneStereoInputAndOutputAndItsIdentity)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, "KESTRA LT");
    EXPECT_EQ (description.manufacturerName, "Brenmoor");
    EXPECT_EQ (description.version, "1.0.2");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.category, "Fx|Distortion|Dynamics|EQ|Tools");
}

TEST (HostedVst3, AcceptsMonoAndMonoToStereoButNotSurroundOrStereoToMono)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    const struct
    {
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
        const char* name;
    } cases[] = {
        {layoutOf (stereo, stereo), true, "stereo"},        {layoutOf (mono, mono), true, "mono"},
        {layoutOf (mono, stereo), true, "mono to stereo"},  {layoutOf (surround, surround), false, "5.1"},
        {layoutOf (stereo, mono), false, "stereo to mono"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout), c.supported) << c.name;
}

TEST (HostedVst3, ProcessesPinkNoiseToFiniteOutputBelowFullScale)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugin::prepareOffline (*instance);

    const auto left = KestraTest::pinkNoise (48000, 1);
    const auto right = KestraTest::pinkNoise (48000, 2);
    const auto output = HostedPlugin::process (*instance, left, right);

    auto peak = 0.0f;

    for (const auto sample : output)
    {
        ASSERT_TRUE (std::isfinite (sample));
        peak = std::max (peak, std::abs (sample));
    }

    EXPECT_GT (peak, 0.0f);
    EXPECT_LT (peak, 1.0f);
    instance->releaseResources();
}

TEST (HostedVst3, StateSetOnASecondInstanceGivesTheSameParametersAndOutput)
{
    auto first = HostedPlugin::load();
    auto second = HostedPlugin::load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (HostedPlugin::describeParameters (*second), HostedPlugin::describeParameters (*first));
    EXPECT_EQ (HostedPlugin::parameterValues (*second), HostedPlugin::parameterValues (*first));

    HostedPlugin::prepareOffline (*first);
    HostedPlugin::prepareOffline (*second);
    const auto left = KestraTest::pinkNoise (24000, 3);
    const auto right = KestraTest::pinkNoise (24000, 4);
    EXPECT_EQ (HostedPlugin::process (*second, left, right), HostedPlugin::process (*first, left, right));
}
