#include "HostedPlugin.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using KestraTest::HostedPlugin;

namespace HostedHostileInputTests
{
namespace
{
constexpr double rates[] = {8000.0,  11025.0, 16000.0,  22050.0,  32000.0,  44100.0, 48000.0,
                            88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
constexpr int numRates = (int) std::size (rates);
constexpr int blockSize = 512;
constexpr float infinity = std::numeric_limits<float>::infinity();

/** What a host may feed for 10 ms: a square between `low` and `high` that turns every millisecond. */
struct Burst
{
    const char* name;
    float high, low;
};

// Hostile and sane ones in turn, so that each burst follows the marks of the one before.
constexpr Burst bursts[] = {
    {"+-1e30 square", 1.0e30f, -1.0e30f},       {"DC +1", 1.0f, 1.0f},
    {"NaN", std::nanf (""), std::nanf ("")},    {"full-scale square", 1.0f, -1.0f},
    {"+-infinity square", infinity, -infinity}, {"DC -1", -1.0f, -1.0f},
    {"+-1e7 square", 1.0e7f, -1.0e7f},
};

constexpr double leadInSeconds = 0.03, burstSeconds = 0.01, settleSeconds = 0.05, comparedSeconds = 0.02;

/** A sample no signal holds: not finite, or 100 dB and more above full scale. */
bool isHostile (float sample)
{
    return !(std::abs (sample) <= 1.0e5f);
}

/** The input of one channel: pink noise with the bursts in turn, each followed by the settling time
    and the time compared. */
std::vector<float> makeInput (double sampleRate, int seed)
{
    const auto samplesOf = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
    const auto segment = samplesOf (burstSeconds) + samplesOf (settleSeconds) + samplesOf (comparedSeconds);
    auto input = KestraTest::pinkNoise (samplesOf (leadInSeconds) + (int) std::size (bursts) * segment, seed, 0.25f);

    for (int b = 0; b < (int) std::size (bursts); ++b)
    {
        const auto start = samplesOf (leadInSeconds) + b * segment;
        const auto halfPeriod = std::max (1, samplesOf (0.001));

        for (int i = 0; i < samplesOf (burstSeconds); ++i)
            input[(size_t) (start + i)] = (i / halfPeriod) % 2 == 0 ? bursts[b].high : bursts[b].low;
    }

    return input;
}

/** The same input read as the plug-in must read it: hostile samples as missing ones, silence. */
std::vector<float> withHostileSamplesSilent (std::vector<float> input)
{
    for (auto& sample : input)
        if (isHostile (sample))
            sample = 0.0f;

    return input;
}

/** A setting of every macro (normalised), made into the plug-in's state by an instance in process. */
juce::MemoryBlock stateWithMacros (Tessavon::HaldrinProcessor& maker, const std::vector<float>& values)
{
    const auto parameters = maker.getParameters();

    // The first parameter is the plug-in's bypass, which stays off.
    for (int i = 1; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (values[(size_t) (i - 1)]);

    juce::MemoryBlock state;
    maker.getStateInformation (state);
    return state;
}

std::unique_ptr<juce::AudioPluginInstance> loadWithState (const juce::MemoryBlock& state, double sampleRate)
{
    auto instance = HostedPlugin::load (sampleRate, blockSize);

    if (instance != nullptr)
    {
        HostedPlugin::setPluginState (*instance, state.getData(), state.getSize());
        HostedPlugin::prepareOffline (*instance, sampleRate, blockSize);
    }

    return instance;
}

struct Outcome
{
    bool finite = true;
    double largestDifference = 0.0;
    const char* worstBurst = "";
};

/** Plays the bursts through one instance and the input with its hostile samples silent through a
    twin, and compares them over the time compared after each burst. */
Outcome playAgainstTwin (const juce::MemoryBlock& state, double sampleRate, int seed)
{
    Outcome outcome;
    auto hostile = loadWithState (state, sampleRate);
    auto twin = loadWithState (state, sampleRate);

    if (hostile == nullptr || twin == nullptr)
        return outcome;

    const auto left = makeInput (sampleRate, seed), right = makeInput (sampleRate, seed + 1);
    const auto heard = HostedPlugin::process (*hostile, left, right, blockSize);
    const auto expected =
        HostedPlugin::process (*twin, withHostileSamplesSilent (left), withHostileSamplesSilent (right), blockSize);

    const auto samplesOf = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
    const auto length = (int) left.size();
    const auto segment = samplesOf (burstSeconds) + samplesOf (settleSeconds) + samplesOf (comparedSeconds);

    for (const auto sample : heard)
        outcome.finite = outcome.finite && std::isfinite (sample);

    for (int b = 0; b < (int) std::size (bursts); ++b)
    {
        const auto from =
            samplesOf (leadInSeconds) + b * segment + samplesOf (burstSeconds) + samplesOf (settleSeconds);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = from; i < from + samplesOf (comparedSeconds); ++i)
            {
                const auto index = (size_t) (channel * length + i);
                const auto difference = std::abs ((double) heard[index] - (double) expected[index]);

                if (!(difference <= outcome.largestDifference))
                {
                    outcome.largestDifference = std::isfinite (difference) ? difference : HUGE_VAL;
                    outcome.worstBurst = bursts[b].name;
                }
            }
    }

    return outcome;
}

/** The macros at their ends: all low, all high, the two halves crossed, and the tone gains low
    with the rest high. */
std::vector<std::vector<float>> endSettings (int numMacros, const juce::StringArray& names)
{
    std::vector<std::vector<float>> settings (4, std::vector<float> ((size_t) numMacros));
    const juce::StringArray toneGains{"Low", "Lo Mid", "Hi Mid", "High", "Bite"};

    for (int m = 0; m < numMacros; ++m)
    {
        settings[0][(size_t) m] = 0.0f;
        settings[1][(size_t) m] = 1.0f;
        settings[2][(size_t) m] = (float) (m % 2);
        settings[3][(size_t) m] = toneGains.contains (names[m]) ? 0.0f : 1.0f;
    }

    return settings;
}
} // namespace

// Whatever a host feeds the plug-in, samples that no signal holds (not a number, infinities, ±1e7,
// ±1e30) leave no mark: from 50 ms after the input turns sane again, the output is within 1e-3 of a
// twin instance's that was given silence in their place, at every rate from 8 to 384 kHz, with the
// macros at their ends, at their defaults and at 50 random settings. Loud but sane input (DC,
// full-scale squares) reaches both alike: its legitimate aftermath (detectors releasing) is the same
// in both, and what is compared is what the hostile bursts left behind.
TEST (HostedHostileInput, LeavesNoMarkOnceTheInputIsSaneAgain)
{
    Tessavon::HaldrinProcessor maker;
    juce::StringArray macroNames;

    for (int i = 1; i < maker.getParameters().size(); ++i)
        macroNames.add (maker.getParameters()[i]->getName (255));

    const auto numMacros = macroNames.size();
    struct Case
    {
        std::vector<float> macros;
        double sampleRate;
        juce::String name;
    };

    std::vector<Case> cases;
    const auto ends = endSettings (numMacros, macroNames);

    for (const auto rate : rates)
        for (size_t s = 0; s < ends.size(); ++s)
            cases.push_back ({ends[s], rate, "end setting " + juce::String ((int) s)});

    std::vector<float> defaults;

    for (int i = 1; i < maker.getParameters().size(); ++i)
        defaults.push_back (maker.getParameters()[i]->getDefaultValue());

    cases.push_back ({defaults, 48000.0, "default setting"});
    juce::Random random (64);

    for (int r = 0; r < 50; ++r)
    {
        std::vector<float> macros ((size_t) numMacros);

        for (auto& value : macros)
            value = random.nextFloat();

        cases.push_back ({macros, rates[r % numRates], "random setting " + juce::String (r)});
    }

    for (size_t c = 0; c < cases.size(); ++c)
    {
        const auto& testCase = cases[c];
        SCOPED_TRACE (testing::Message() << testCase.name << " at " << testCase.sampleRate << " Hz");
        const auto outcome = playAgainstTwin (stateWithMacros (maker, testCase.macros), testCase.sampleRate, (int) c);

        EXPECT_TRUE (outcome.finite);
        EXPECT_LE (outcome.largestDifference, 1.0e-3) << "after " << outcome.worstBurst;
    }
}
} // namespace HostedHostileInputTests
