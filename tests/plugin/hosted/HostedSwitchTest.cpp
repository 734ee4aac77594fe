#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using KestraTest::HostedPlugin;

namespace HostedSwitchTest
{
constexpr int blockSize = 512;
constexpr int changeBlock = 20; // a change while playing comes before this block
constexpr int numBlocks = 60;

/** Macro names and normalised values. */
using Settings = std::vector<std::pair<juce::String, float>>;

const std::vector<float>& noise()
{
    static const auto samples = KestraTest::pinkNoise (numBlocks * blockSize, 67, 0.14f); // about -12 dBFS RMS
    return samples;
}

void setMacros (juce::AudioProcessor& instance, const Settings& settings)
{
    for (const auto& [name, value] : settings)
    {
        auto* parameter = HostedPlugin::findParameter (instance, name);
        ASSERT_NE (parameter, nullptr) << name.toStdString();
        parameter->setValueNotifyingHost (value);
    }
}

/** The instance's whole state with the settings applied over its defaults. */
juce::MemoryBlock stateWith (const Settings& settings)
{
    auto source = HostedPlugin::load();
    juce::MemoryBlock state;

    if (source != nullptr)
    {
        setMacros (*source, settings);
        source->getStateInformation (state);
    }

    return state;
}

void restore (juce::AudioProcessor& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), (int) state.getSize());
}

/** Plays the noise through the instance, offline, and returns each block's peak over both
    channels; `beforeBlock (index)` runs before each block. */
std::vector<float> blockPeaks (juce::AudioProcessor& instance, const std::function<void (int)>& beforeBlock = {})
{
    std::vector<float> peaks;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        if (beforeBlock)
            beforeBlock (block);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, noise().data() + block * blockSize, blockSize);

        instance.processBlock (buffer, midi);
        peaks.push_back (buffer.getMagnitude (0, blockSize));
    }

    return peaks;
}

/** The settled peaks of a state: the instance prepared with it. */
std::vector<float> settledPeaks (const juce::MemoryBlock& state)
{
    auto instance = HostedPlugin::load();

    if (instance == nullptr)
        return std::vector<float> (numBlocks, 0.0f);

    restore (*instance, state);
    HostedPlugin::prepareOffline (*instance);
    return blockPeaks (*instance);
}

float largest (const std::vector<float>& peaks, int from)
{
    return *std::max_element (peaks.begin() + from, peaks.end());
}

/** How far the loudest block from `from` on lies above the larger of the two settled states' peaks
    over the same blocks, in dB. */
float overshoot (const std::vector<float>& peaks, const std::vector<float>& before, const std::vector<float>& after,
                 int from)
{
    const auto settled = juce::jmax (largest (before, from), largest (after, from));
    return juce::Decibels::gainToDecibels (largest (peaks, from)) - juce::Decibels::gainToDecibels (settled);
}

/** A change from one state to another, as the host makes it. */
struct Change
{
    const char* name;
    Settings from, to;
};

/** When and how the change reaches the instance. */
struct Mode
{
    const char* name;
    bool restores, beforePrepare, whilePlaying;
};

const Mode modes[] = {
    {"set before prepare", false, true, false},     {"set after prepare", false, false, false},
    {"restored after prepare", true, false, false}, {"set while playing", false, false, true},
    {"restored while playing", true, false, true},
};

/** Each block's peak with the instance in `fromState` (none: its defaults) and the change to
    `to`, stored as `toState`, made as the mode says. */
std::vector<float> peaksThroughChange (const juce::MemoryBlock* fromState, const Settings& to,
                                       const juce::MemoryBlock& toState, const Mode& mode)
{
    auto instance = HostedPlugin::load();

    if (instance == nullptr)
        return std::vector<float> (numBlocks, 0.0f);

    if (fromState != nullptr)
        restore (*instance, *fromState);

    const auto makeChange = [&]
    {
        if (mode.restores)
            restore (*instance, toState);
        else
            setMacros (*instance, to);
    };

    if (mode.beforePrepare)
        makeChange();

    HostedPlugin::prepareOffline (*instance);

    if (!mode.beforePrepare && !mode.whilePlaying)
        makeChange();

    return blockPeaks (*instance,
                       [&] (int block)
                       {
                           if (mode.whilePlaying && block == changeBlock)
                               makeChange();
                       });
}

float overshootOfChange (const juce::MemoryBlock* fromState, const Settings& to, const juce::MemoryBlock& toState,
                         const std::vector<float>& before, const std::vector<float>& after, const Mode& mode)
{
    return overshoot (peaksThroughChange (fromState, to, toState, mode), before, after,
                      mode.whilePlaying ? changeBlock : 0);
}

// A change that switches a stage (a row or a module) and moves gains before or inside it comes
// through with no block above the larger of the levels settled before and after it (by more than
// 0.5 dB): set before the instance is prepared, set on a prepared instance or restored into it
// before it plays, or set or restored between two blocks while it plays.
TEST (HostedSwitch, AStageSwitchedWithItsGainsComesThroughWithoutABurst)
{
    const Change changes[] = {
        {"Loud up, Limit off", {}, {{"Loud", 1.0f}, {"Limit", 0.0f}}},
        {"Loud and Output up, Limit off", {}, {{"Loud", 1.0f}, {"Limit", 0.0f}, {"Output", 1.0f}}},
        {"Limit on with Loud up", {{"Limit", 0.0f}}, {{"Limit", 1.0f}, {"Loud", 1.0f}}},
        {"Tone off, its gains up",
         {},
         {{"Tone", 0.0f}, {"Low", 1.0f}, {"Lo Mid", 1.0f}, {"Hi Mid", 1.0f}, {"High", 1.0f}, {"Bite", 1.0f}}},
        {"Tone on with its gains up",
         {{"Tone", 0.0f}},
         {{"Tone", 1.0f}, {"Low", 1.0f}, {"Lo Mid", 1.0f}, {"Hi Mid", 1.0f}, {"High", 1.0f}, {"Bite", 1.0f}}},
        {"Comp off, its gains up", {}, {{"Comp", 0.0f}, {"Makeup", 1.0f}, {"Thresh", 0.0f}}},
        {"Comp on with its gains up", {{"Comp", 0.0f}}, {{"Comp", 1.0f}, {"Makeup", 1.0f}, {"Thresh", 0.0f}}},
        {"Squeeze off, its gains up", {}, {{"Squeeze", 0.0f}, {"Push", 1.0f}, {"Mid Lvl", 1.0f}, {"Blend", 1.0f}}},
        {"Squeeze solo with its gains up",
         {{"Squeeze", 0.0f}},
         {{"Squeeze", 1.0f}, {"Push", 1.0f}, {"Mid Lvl", 1.0f}, {"Blend", 1.0f}}},
        {"Finish off, its gains up", {}, {{"Finish", 0.0f}, {"Weight", 1.0f}, {"Air", 1.0f}}},
        {"Finish on with its gains up", {{"Finish", 0.0f}}, {{"Finish", 1.0f}, {"Weight", 1.0f}, {"Air", 1.0f}}},
    };

    const auto defaults = settledPeaks (stateWith ({}));

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        auto to = change.from;
        to.insert (to.end(), change.to.begin(), change.to.end());
        const auto fromState = stateWith (change.from);
        const auto toState = stateWith (to);
        const auto before = change.from.empty() ? defaults : settledPeaks (fromState);
        const auto after = settledPeaks (toState);

        for (const auto& mode : modes)
            EXPECT_LE (overshootOfChange (&fromState, change.to, toState, before, after, mode), 0.5f) << mode.name;
    }
}

// Random states reach an instance in its default state before it plays: its blocks stay within
// the larger of the levels settled in the default state and in the new one.
TEST (HostedSwitch, RandomStatesSetOrRestoredBeforeItPlaysStartWithoutABurst)
{
    auto reference = HostedPlugin::load();
    ASSERT_NE (reference, nullptr);
    HostedPlugin::prepareOffline (*reference);
    const auto defaults = blockPeaks (*reference);
    juce::Random random (61);

    for (int round = 0; round < 50; ++round)
    {
        Settings settings;

        for (auto* parameter : reference->getParameters())
            if (parameter != reference->getBypassParameter())
                settings.emplace_back (parameter->getName (255), random.nextFloat());

        const auto state = stateWith (settings);
        const auto after = settledPeaks (state);

        for (const auto& mode : modes)
            if (!mode.whilePlaying)
                EXPECT_LE (overshootOfChange (nullptr, settings, state, defaults, after, mode), 0.5f)
                    << "round " << round << ", " << mode.name;
    }
}
} // namespace HostedSwitchTest
