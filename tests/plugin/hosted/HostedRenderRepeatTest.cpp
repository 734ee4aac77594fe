#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <dirent.h>
#include <sched.h>

namespace HostedRenderRepeatTests
{
namespace
{
using KestraTest::HostedPlugin;

constexpr int renderRuns = 20;

/** Every thread of the process on one core while it lives (threads started meanwhile inherit
    it): the plug-in's own message thread then runs only when the scheduler takes the core from
    the render, at no fixed point of it, as on a loaded machine. */
class ScopedSingleCore
{
public:
    ScopedSingleCore()
    {
        cpu_set_t all;
        CPU_ZERO (&all);

        if (sched_getaffinity (0, sizeof (all), &all) != 0)
            return;

        previous = all;
        cpu_set_t one;
        CPU_ZERO (&one);

        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            if (CPU_ISSET (cpu, &all))
            {
                CPU_SET (cpu, &one);
                break;
            }
        }

        forEachThread ([&one] (pid_t thread) { sched_setaffinity (thread, sizeof (one), &one); });
        pinned = true;
    }

    ~ScopedSingleCore()
    {
        if (pinned)
            forEachThread ([this] (pid_t thread) { sched_setaffinity (thread, sizeof (previous), &previous); });
    }

private:
    template <typename Function>
    static void forEachThread (Function&& function)
    {
        if (auto* tasks = opendir ("/proc/self/task"))
        {
            while (const auto* entry = readdir (tasks))
                if (const auto thread = (pid_t) std::atol (entry->d_name); thread > 0)
                    function (thread);

            closedir (tasks);
        }
    }

    cpu_set_t previous{};
    bool pinned = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedSingleCore)
};

/** Quality's entries (Off, 2x, 4x, 8x) as the host sets them. */
void setQuality (juce::AudioProcessor& instance, int choice)
{
    auto* quality = HostedPlugin::findParameter (instance, "Quality");
    ASSERT_NE (quality, nullptr);
    quality->setValueNotifyingHost ((float) choice / 3.0f);
}

/** The first index at which the two renders differ, or -1. */
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto [inA, inB] = std::mismatch (a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? -1 : (long) std::distance (a.begin(), inA);
}

/** The first sample from `from` on at which either output channel is not the input delayed by
    `latency`, or -1. */
int firstSampleNotDelayedBy (const std::vector<float>& output, const std::vector<float>& input, int latency,
                             int from = 0)
{
    const auto length = (int) input.size();

    for (int i = from; i < length; ++i)
    {
        const auto expected = i >= latency ? input[(size_t) (i - latency)] : 0.0f;

        if (output[(size_t) i] != expected || output[(size_t) (length + i)] != expected)
            return i;
    }

    return -1;
}

/** A render of one run: the input delayed by the latency the plug-in reports (from sample `from`
    on), and the same output as the first run's. */
testing::AssertionResult rendersTheFirstRunsDelayedInput (juce::AudioPluginInstance& instance,
                                                          const std::vector<float>& output,
                                                          const std::vector<float>& input, std::vector<float>& first,
                                                          int run, int from = 0)
{
    const auto latency = HostedPlugin::askLatency (instance);

    if (latency <= 168)
        return testing::AssertionFailure() << "run " << run << ": latency " << latency;

    if (const auto sample = firstSampleNotDelayedBy (output, input, latency, from); sample != -1)
        return testing::AssertionFailure()
               << "run " << run << ", latency " << latency << ": sample " << sample << " is not the input delayed";

    if (run == 0)
        first = output;
    else if (const auto sample = firstDifference (output, first); sample != -1)
        return testing::AssertionFailure() << "run " << run << " differs from the first at sample " << sample;

    return testing::AssertionSuccess();
}
} // namespace

// No message loop runs on the host's side, and the render starts as soon as the change is made:
// an offline host waits for nothing.
TEST (HostedRenderRepeat, BypassedRenderAfterAQualityChangeIsDelayedByTheReportedLatencyInEveryRun)
{
    const auto input = KestraTest::pinkNoise (24000, 31);

    for (const auto choice : {1, 2, 3})
    {
        SCOPED_TRACE ("Quality " + std::to_string (choice));
        std::vector<float> first;

        for (int run = 0; run < renderRuns; ++run)
        {
            auto instance = HostedPlugin::load();
            ASSERT_NE (instance, nullptr);
            const ScopedSingleCore oneCore;
            instance->getBypassParameter()->setValueNotifyingHost (1.0f);
            HostedPlugin::prepareOffline (*instance);
            setQuality (*instance, choice);

            const auto output = HostedPlugin::process (*instance, input, input);
            ASSERT_TRUE (rendersTheFirstRunsDelayedInput (*instance, output, input, first, run));

            instance->releaseResources();
        }
    }
}

// The host prepares for playback in real time, then exports offline with Quality automated: a
// change made between two offline blocks is heard and reported at the same block in every run.
TEST (HostedRenderRepeat, QualityChangeInAnOfflineRenderOfAnInstancePreparedInRealTimeRendersTheSameInEveryRun)
{
    const std::vector<float> firstBlock (512, 0.0f);
    const auto input = KestraTest::pinkNoise (24000, 33);
    const auto settled = 4800; // past the dry path's crossfade to the new latency
    std::vector<float> first;

    for (int run = 0; run < renderRuns; ++run)
    {
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);
        const ScopedSingleCore oneCore;
        instance->getBypassParameter()->setValueNotifyingHost (1.0f);
        instance->setNonRealtime (false);
        instance->prepareToPlay (48000.0, 512);
        instance->setNonRealtime (true);
        HostedPlugin::process (*instance, firstBlock, firstBlock);
        setQuality (*instance, 3);

        const auto output = HostedPlugin::process (*instance, input, input);
        ASSERT_TRUE (rendersTheFirstRunsDelayedInput (*instance, output, input, first, run, settled));

        instance->releaseResources();
    }
}

// The host restores a session with the plug-in bypassed and at another Quality into an instance
// it has prepared already, and renders at once.
TEST (HostedRenderRepeat, BypassedStateWithAnotherQualityRestoredAfterPrepareRendersTheSameInEveryRun)
{
    juce::MemoryBlock state;
    {
        auto source = HostedPlugin::load();
        ASSERT_NE (source, nullptr);
        source->getBypassParameter()->setValueNotifyingHost (1.0f);
        setQuality (*source, 2);
        state = HostedPlugin::getPluginState (*source);
    }

    const auto input = KestraTest::pinkNoise (24000, 32);
    const auto settled = 4800; // past the bypass crossfade
    std::vector<float> first;

    for (int run = 0; run < renderRuns; ++run)
    {
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);
        const ScopedSingleCore oneCore;
        HostedPlugin::prepareOffline (*instance);
        HostedPlugin::setPluginState (*instance, state.getData(), state.getSize());

        const auto output = HostedPlugin::process (*instance, input, input);
        ASSERT_TRUE (rendersTheFirstRunsDelayedInput (*instance, output, input, first, run, settled));

        instance->releaseResources();
    }
}
} // namespace HostedRenderRepeatTests
