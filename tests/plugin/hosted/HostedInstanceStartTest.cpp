#include "HostedPlugin.h"
#include "plugin/PinkNoise.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>

using KestraTest::HostedPlugin;

namespace HostedInstanceStartTest
{
constexpr int blockSize = 512;
constexpr int numBlocks = 200;

/** The creator rack's latency at the rate. */
int rackLatency (double sampleRate)
{
    return sampleRate == 48000.0 ? 168 : 154;
}

/** What one fresh instance did when played as a realtime host plays it. */
struct StartReport
{
    double sampleRate = 0.0;
    int latencyAfterPrepare = -1;
    int firstAudibleBlock = -1; // the first block whose samples past the latency are audible
    int silentBlocks = 0;       // blocks after the first audible one that fell silent
    bool loaded = false;
};

/** Audible: above -80 dBFS RMS. A rack that passes silence stays below -120 dBFS. */
bool isAudible (const float* samples, int count)
{
    if (count <= 0)
        return false;

    auto sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];

    return std::sqrt (sum / count) > 1.0e-4;
}

/** Loads, prepares for real time, lets the host loop run 300 ms, then plays pink noise block
    after block with 1 ms of host loop between blocks. `runHostLoop` runs the host's message loop
    on the message thread; on another host thread it only waits while the message thread runs it. */
StartReport playFreshInstance (const std::function<void (int)>& runHostLoop, double sampleRate, juce::int64 seed)
{
    StartReport report;
    report.sampleRate = sampleRate;
    auto instance = HostedPlugin::load (sampleRate, blockSize);

    if (instance == nullptr)
        return report;

    report.loaded = true;
    instance->setNonRealtime (false);
    instance->prepareToPlay (sampleRate, blockSize);
    report.latencyAfterPrepare = HostedPlugin::askLatency (*instance);
    // A realtime host's loop runs a while before it plays, and between its blocks: the time is the scenario.
    runHostLoop (300);

    const auto noise = KestraTest::pinkNoise (blockSize * numBlocks, seed);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto latency = juce::jmax (0, report.latencyAfterPrepare);

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, noise.data() + block * blockSize, blockSize);

        instance->processBlock (buffer, midi);

        // The block's samples that come after the latency.
        const auto skip = juce::jlimit (0, blockSize, latency - block * blockSize);
        const auto audible = isAudible (buffer.getReadPointer (0) + skip, blockSize - skip);

        if (report.firstAudibleBlock < 0 && audible)
            report.firstAudibleBlock = block;
        else if (report.firstAudibleBlock >= 0 && !audible)
            ++report.silentBlocks;

        runHostLoop (1);
    }

    instance->releaseResources();
    return report;
}

/** Each instance sounds from its first block past the latency, none falls silent, and each
    answered the rack's latency right after prepare. */
void expectSoundFromTheStart (const std::vector<StartReport>& reports, const char* how)
{
    auto silent = 0, late = 0, dropped = 0, wrongLatency = 0;
    std::map<int, int> latencies;

    for (const auto& report : reports)
    {
        ASSERT_TRUE (report.loaded) << how;
        silent += report.firstAudibleBlock < 0 ? 1 : 0;
        late += report.firstAudibleBlock > 0 ? 1 : 0;
        dropped += report.silentBlocks > 0 ? 1 : 0;
        wrongLatency += report.latencyAfterPrepare != rackLatency (report.sampleRate) ? 1 : 0;
        ++latencies[report.latencyAfterPrepare];
    }

    juce::String seen;

    for (const auto& [latency, count] : latencies)
        seen << latency << " x" << count << " ";

    EXPECT_EQ (silent, 0) << how << ": instances silent for all " << numBlocks << " blocks";
    EXPECT_EQ (late, 0) << how << ": instances whose sound started after their first block";
    EXPECT_EQ (dropped, 0) << how << ": instances that fell silent while playing";
    EXPECT_EQ (wrongLatency, 0) << how << ": latencies right after prepare: " << seen;
}

/** Where the first sample above -120 dBFS of the left channel is, or -1. */
int onsetOf (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > 1.0e-6f)
            return i;

    return -1;
}
} // namespace HostedInstanceStartTest

using namespace HostedInstanceStartTest;

TEST (HostedInstanceStart, TwoHundredFreshInstancesInARowSoundFromTheirFirstBlock)
{
    std::vector<StartReport> reports;

    for (int i = 0; i < 200; ++i)
        reports.push_back (playFreshInstance (KestraTest::pumpMessagesFor, 48000.0, 100 + i));

    expectSoundFromTheStart (reports, "one after another");
}

TEST (HostedInstanceStart, EightInstancesAtOnceFromEightHostThreadsSoundFromTheirFirstBlock)
{
    constexpr int numThreads = 8;
    std::vector<StartReport> reports (numThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&, t]
            {
                const auto rate = t % 2 == 0 ? 48000.0 : 44100.0;
                reports[(size_t) t] = playFreshInstance ([] (int ms) { juce::Thread::sleep (ms); }, rate, 500 + t);
                ++finished;
            });

    // The host's message loop runs here while the host threads load and play.
    KestraTest::pumpMessagesUntil ([&] { return finished.load() == numThreads; }, 600000);

    for (auto& thread : threads)
        thread.join();

    expectSoundFromTheStart (reports, "eight at once");
}

// An offline render may start right after prepare: an impulse in the first block comes out at
// the latency the plug-in answers then, with no message loop run in between; again after a
// release and a prepare at another rate.
TEST (HostedInstanceStart, AnImpulseInTheFirstBlockAfterPrepareComesOutAtTheAnsweredLatency)
{
    auto instance = HostedPlugin::load (48000.0, blockSize);
    ASSERT_NE (instance, nullptr);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (const auto rate : {48000.0, 44100.0})
    {
        instance->setNonRealtime (false);
        instance->prepareToPlay (rate, blockSize);
        const auto latency = HostedPlugin::askLatency (*instance);
        EXPECT_EQ (latency, rackLatency (rate)) << rate;

        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        buffer.setSample (1, 0, 0.5f);
        instance->processBlock (buffer, midi);
        EXPECT_EQ (onsetOf (buffer), latency) << rate;

        instance->releaseResources();
    }
}
