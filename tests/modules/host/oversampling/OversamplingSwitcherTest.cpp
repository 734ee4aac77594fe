/*
 * Tests the switcher that builds an oversampling processor for the chosen factor and filter and
 * installs it. A change is flagged and built on the updater thread; the audio thread then lets the
 * new processor run through its latency and crossfades to it over 881 samples. Latency changes are
 * reported on the message thread, and replaced processors are deleted there. ConstantProcessor
 * writes a fixed value, so the output shows which processor is heard and in what mix. TestSwitcher
 * numbers its builds 1, 2, 3 and so on, records each build's settings and thread, and lets the
 * test choose latency, idle and offline. Further tests cover the processor's stage cap and MIDI
 * retiming, in-place processing, and the lifetime of the shared updater thread.
 */
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "modules/dsp/AllocationCounter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <thread>
#include <vector>

namespace OversamplingSwitcherTests
{
using QZ::OversamplingParameter;
using QZ::OversamplingProcessor;
using QZ::OversamplingSwitcher;

namespace
{
// Incremented by ConstantProcessor's destructor, according to the thread it runs on.
std::atomic<int> destroyedOnMessageThread{0}, destroyedElsewhere{0};

/** Writes a constant into every oversampled sample; reports a latency the test chooses. */
class ConstantProcessor : public OversamplingProcessor
{
public:
    ConstantProcessor (int channels, int stages, int filter, double valueToWrite, int latency)
        : OversamplingProcessor (channels, stages, filter)
        , value (valueToWrite)
        , processorLatency (latency)
    {
    }

    ~ConstantProcessor() override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++destroyedOnMessageThread;
        else
            ++destroyedElsewhere;
    }

    void prepare (double rate, int blockSize) override
    {
        preparedRate = rate;
        preparedBlockSize = blockSize;
    }

    // Records up to four MIDI positions as the oversampled block sees them, then fills every
    // sample with value. Further events are skipped, since midiPositions has a fixed size.
    void processOversampled (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) override
    {
        midiEvents = 0;

        for (const auto metadata : midi)
            if (midiEvents < (int) midiPositions.size())
                midiPositions[(size_t) midiEvents++] = metadata.samplePosition;

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, block.getNumSamples());
    }

    // The latency the test chose, at any rate.
    int getProcessorLatency (double) override { return processorLatency; }
    // Counts updates, so a test can see that parameter changes reach this processor.
    void updateParameters (bool) override { ++parameterUpdates; }
    void parameterChanged (int, float) override {}
    void latencyChanged() override {}

    const double value;
    const int processorLatency;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    std::array<int, 4> midiPositions{};
    int midiEvents = 0;
    std::atomic<int> parameterUpdates{0};
};

/** Builds ConstantProcessors: the n-th build writes n and has the latency set for it. Whatever
    factor is asked for, the processor has one pass-through stage, so that what it writes comes
    out unfiltered. */
class TestSwitcher : public OversamplingSwitcher
{
public:
    // Two channels.
    explicit TestSwitcher (OversamplingParameter* parameter)
        : OversamplingSwitcher (parameter, 2)
    {
    }

    // Detaches in the derived destructor, while createProcessor and the members it writes still
    // exist.
    ~TestSwitcher() override { detachFromUpdaterThread(); }

    struct Build
    {
        int stages, filter, blockSize;
        std::thread::id thread;
    };

    std::vector<Build> builds;
    std::atomic<int> nextLatency{0};
    std::atomic<bool> idle{false}, offline{false};
    std::atomic<int> latencyReports{0}, reportsOffMessageThread{0};

protected:
    // builds.size() after the push numbers each build, so the prepare in SetUp builds 1 and the
    // next build 2. Every build has 0 stages, whatever was asked.
    OversamplingProcessor::Ptr createProcessor (int stages, int filter, int blockSize) override
    {
        builds.push_back ({stages, filter, blockSize, std::this_thread::get_id()});
        return new ConstantProcessor (getNumChannels(), 0, filter, (double) builds.size(), nextLatency);
    }

    bool isNonRealtime() const override { return offline; }
    bool isIdle() const override { return idle; }

    // Counts every report, and separately those made off the message thread.
    void latencyChanged() override
    {
        ++latencyReports;

        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++reportsOffMessageThread;
    }
};

// Returns -1 for a null processor or one of another type.
double valueOf (const OversamplingProcessor::Ptr& processor)
{
    auto* constant = dynamic_cast<ConstantProcessor*> (processor.get());
    return constant != nullptr ? constant->value : -1.0;
}

/** A switcher at 44.1 kHz with 32-sample blocks whose updater passes the test runs itself. */
class OversamplingSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
        switcher = std::make_unique<TestSwitcher> (&parameter);
        switcher->prepare (44100.0, blockSize);
        processBlock(); // uses up the switch at once that follows a prepare
        ASSERT_TRUE (KestraTest::flushMessages());
    }

    void TearDown() override
    {
        switcher.reset();
        EXPECT_TRUE (KestraTest::flushMessages());
        OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
    }

    void setFactor (int stages)
    {
        parameter.setValueNotifyingHost (parameter.getNormalisableRange().convertTo0to1 ((float) stages));
    }

    /** One block of silence in; returns what came out of channel 0. */
    std::vector<double> processBlock()
    {
        juce::AudioBuffer<double> block (2, blockSize);
        block.clear();
        juce::MidiBuffer midi;
        switcher->process (block, midi);
        // Copies out channel 0 only.
        return {block.getReadPointer (0), block.getReadPointer (0) + blockSize};
    }

    std::vector<double> processSamples (int numSamples)
    {
        std::vector<double> out;

        // Runs whole blocks, so the result may be longer than asked: 1009 samples become 32
        // blocks, 1024 samples.
        while ((int) out.size() < numSamples)
        {
            const auto block = processBlock();
            out.insert (out.end(), block.begin(), block.end());
        }

        return out;
    }

    // The updater pass posts any latency change, and the flush runs it on the message thread,
    // where latencyChanged counts it.
    void reportLatencies()
    {
        switcher->getUpdaterThread().runPass();
        ASSERT_TRUE (KestraTest::flushMessages());
    }

    static constexpr int blockSize = 32;
    OversamplingParameter parameter{juce::Array<int>{1, 2, 3, 4}};
    std::unique_ptr<TestSwitcher> switcher;
};
} // namespace

TEST_F (OversamplingSwitcherTest, PrepareBuildsAndInstallsAProcessorForItsRateAndBlockSize)
{
    ASSERT_EQ (switcher->builds.size(), 1u);
    EXPECT_EQ (switcher->builds[0].stages, 0); // "Off" still builds one pass-through stage
    // Filter type 1 is the default.
    EXPECT_EQ (switcher->builds[0].filter, 1);
    EXPECT_EQ (switcher->builds[0].blockSize, blockSize);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 1.0);
    EXPECT_EQ (processBlock()[0], 1.0);

    // A new rate builds at once; the processor is heard from the first block.
    switcher->prepare (48000.0, blockSize);
    ASSERT_EQ (switcher->builds.size(), 2u);
    auto* current = dynamic_cast<ConstantProcessor*> (switcher->getCurrentProcessor().get());
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->preparedRate, 48000.0);
    EXPECT_EQ (current->preparedBlockSize, blockSize);
    EXPECT_EQ (processBlock()[0], 2.0);

    // The same settings again build anew: nothing heard before a prepare is heard after it.
    switcher->prepare (48000.0, blockSize);
    EXPECT_EQ (switcher->builds.size(), 3u);
    EXPECT_EQ (processBlock()[0], 3.0);
}

TEST_F (OversamplingSwitcherTest, QuickChangesWithinOnePassBuildOneProcessor)
{
    setFactor (1);
    setFactor (3);
    setFactor (1);
    // All three changes land within one pass, so only the final stages 1 is built.
    EXPECT_EQ (switcher->builds.size(), 1u); // flagged, not built here
    EXPECT_TRUE (switcher->isRebuildPending());

    switcher->getUpdaterThread().runPass();
    ASSERT_EQ (switcher->builds.size(), 2u);
    EXPECT_EQ (switcher->builds[1].stages, 1);
    EXPECT_EQ (valueOf (switcher->getPendingProcessor()), 2.0);

    // Picked up with the usual crossfade although the factor in use is back where it was.
    const auto out = processSamples (32 * 30);
    EXPECT_GT (out[0], 1.0);
    EXPECT_LT (out[0], 2.0);
    EXPECT_EQ (out.back(), 2.0);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 2.0);
}

TEST_F (OversamplingSwitcherTest, ANewLatencyWarmsUpThenCrossfadesAndIsReportedOnce)
{
    reportLatencies();
    const auto reportsBefore = switcher->latencyReports.load();

    switcher->nextLatency = 64;
    setFactor (2);
    switcher->getUpdaterThread().runPass();
    ASSERT_EQ (switcher->getPendingProcessor()->getLatencySamples(), 64);

    // 64 samples of warm-up, 881 of crossfade and 64 after; 1009 samples are asked for and 1024
    // processed.
    const auto out = processSamples (64 + 881 + 64);

    // During the new processor's 64-sample warm-up only the old one is heard.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out[(size_t) i], 1.0) << i;

    // The old processor's weight falls from 1 - 1/881 to 0 over 881 samples.
    for (int k = 0; k < 881; ++k)
        ASSERT_NEAR (out[(size_t) (64 + k)], 1.0 + (k + 1) / 881.0, 1e-9) << k;

    for (size_t i = 64 + 881; i < out.size(); ++i)
        ASSERT_EQ (out[i], 2.0) << i;

    EXPECT_FALSE (switcher->isSwitching());
    EXPECT_EQ (switcher->latencyReports, reportsBefore); // not before the message thread runs
    reportLatencies();
    EXPECT_EQ (switcher->latencyReports, reportsBefore + 1);
    EXPECT_EQ (switcher->reportsOffMessageThread, 0);

    // The same latency again: a switch, but no report.
    setFactor (3);
    switcher->getUpdaterThread().runPass();
    // nextLatency is still 64, so the new processor has the latency already reported.
    processSamples (64 + 881 + 64);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 3.0);
    reportLatencies();
    EXPECT_EQ (switcher->latencyReports, reportsBefore + 1);
}

TEST_F (OversamplingSwitcherTest, AChangeDuringACrossfadeWaitsForIt)
{
    setFactor (1);
    switcher->getUpdaterThread().runPass();
    processBlock(); // picked up: latency 0 crossfades at once
    ASSERT_TRUE (switcher->isSwitching());

    setFactor (2);
    switcher->getUpdaterThread().runPass();
    // The third build happens while the first crossfade still runs.
    EXPECT_EQ (valueOf (switcher->getPendingProcessor()), 3.0);

    // 881 samples of crossfade remain for the first switch; the third processor waits.
    int blocks = 1;

    while (valueOf (switcher->getCurrentProcessor()) != 2.0)
    {
        EXPECT_EQ (valueOf (switcher->getPendingProcessor()), 3.0);
        processBlock();
        ++blocks;
    }

    // Integer division gives (881 + 31) / 32 = 28 blocks, counting the block that started the
    // first crossfade.
    EXPECT_EQ (blocks, (881 + 31) / 32);
    EXPECT_EQ (valueOf (switcher->getPendingProcessor()), 3.0);

    // The third processor then warms up for 64 samples and crossfades over 881.
    processSamples (881 + 64);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 3.0);
    EXPECT_EQ (processBlock()[0], 3.0);
}

TEST_F (OversamplingSwitcherTest, AfterPrepareTheNextProcessorIsHeardAtOnce)
{
    switcher->prepare (44100.0, blockSize);
    switcher->nextLatency = 64;
    setFactor (2);
    switcher->getUpdaterThread().runPass();

    // Build 2 came from the prepare and build 3 from the pass; despite its 64-sample latency,
    // build 3 is heard alone in the very first block.
    EXPECT_EQ (processBlock()[0], 3.0);
    EXPECT_FALSE (switcher->isSwitching());
}

// A prepare during a switch ends it: the processor built by the prepare is heard alone.
TEST_F (OversamplingSwitcherTest, APrepareDuringASwitchEndsIt)
{
    switcher->nextLatency = 64;
    setFactor (2);
    switcher->getUpdaterThread().runPass();
    processBlock();
    ASSERT_TRUE (switcher->isSwitching());

    switcher->prepare (44100.0, blockSize);
    EXPECT_FALSE (switcher->isSwitching());
    EXPECT_EQ (processBlock()[0], 3.0);
    EXPECT_FALSE (switcher->isSwitching());
}

TEST_F (OversamplingSwitcherTest, IdleAndOfflineOwnersInstallAtOnce)
{
    reportLatencies();
    const auto reports = switcher->latencyReports.load();

    switcher->idle = true;
    switcher->nextLatency = 10;
    setFactor (1); // message thread, idle: built here and installed
    EXPECT_EQ (switcher->builds.size(), 2u);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 2.0);
    EXPECT_EQ (switcher->getPendingProcessor(), nullptr);
    EXPECT_EQ (switcher->latencyReports, reports);
    reportLatencies();
    EXPECT_EQ (switcher->latencyReports, reports + 1);

    switcher->idle = false;
    switcher->offline = true;
    switcher->nextLatency = 20;
    setFactor (2); // offline: built and reported synchronously
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 3.0);
    EXPECT_EQ (switcher->latencyReports, reports + 2);

    // A filter change while offline also builds and installs at once, as build 4.
    switcher->setFilterType (0);
    EXPECT_EQ (switcher->builds.back().filter, 0);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 4.0);

    // Flagged requests are not built while offline; they wait for the next change.
    switcher->offline = false;
    // Made while online, so this change is only flagged; the pass that runs while offline builds
    // nothing, and the count stays at 4.
    setFactor (3);
    switcher->offline = true;
    switcher->getUpdaterThread().runPass();
    EXPECT_EQ (switcher->builds.size(), 4u);
}

TEST_F (OversamplingSwitcherTest, AChangeOnAnotherThreadIsBuiltOnTheUpdaterThread)
{
    switcher->idle = true;
    // Off the message thread a change is only flagged, even when the owner is idle.
    std::thread audio ([this] { setFactor (1); });
    audio.join();

    EXPECT_EQ (switcher->builds.size(), 1u);
    EXPECT_TRUE (switcher->isRebuildPending());

    std::thread updater ([this] { switcher->getUpdaterThread().runPass(); });
    const auto updaterId = updater.get_id();
    updater.join();

    ASSERT_EQ (switcher->builds.size(), 2u);
    // The build ran on the thread that ran the pass.
    EXPECT_EQ (switcher->builds[1].thread, updaterId);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 2.0); // idle: installed at once
}

TEST_F (OversamplingSwitcherTest, ReplacedProcessorsDieOnTheMessageThread)
{
    setFactor (1);
    switcher->getUpdaterThread().runPass();
    processSamples (881 + 64);
    ASSERT_EQ (valueOf (switcher->getCurrentProcessor()), 2.0);
    // The replaced processor stays alive after the switch until a pass releases it.
    EXPECT_EQ (switcher->getNumLiveProcessors(), 2);

    const auto onMessageThread = destroyedOnMessageThread.load();
    const auto elsewhere = destroyedElsewhere.load();
    // The pass drops the old processor from the live count but leaves its deletion to the message
    // thread; the counter moves only once messages are pumped.
    std::thread updater ([this] { switcher->getUpdaterThread().runPass(); });
    updater.join();

    EXPECT_EQ (switcher->getNumLiveProcessors(), 1);
    EXPECT_EQ (destroyedOnMessageThread, onMessageThread);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return destroyedOnMessageThread == onMessageThread + 1; }));
    EXPECT_EQ (destroyedElsewhere, elsewhere);
}

TEST_F (OversamplingSwitcherTest, AWholeSwitchAllocatesNothing)
{
    switcher->nextLatency = 64;
    setFactor (2);
    switcher->getUpdaterThread().runPass();

    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;
    // A note-on at sample 3 in every block, so MIDI passes through the whole switch.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 40; ++i)
    {
        block.clear();
        switcher->process (block, midi);
    }

    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_EQ (valueOf (switcher->getCurrentProcessor()), 2.0);
}

TEST (OversamplingProcessorTest, AtMostSixteenTimesAndMidiRetimedWithinItsReservedStorage)
{
    // Asked for 8 stages, the processor keeps 4, which is 16x.
    ConstantProcessor processor (2, 8, 1, 1.0, 0);
    EXPECT_EQ (processor.getStageCount(), 4);
    EXPECT_EQ (processor.getFactor(), 16);
    processor.initialise (32);

    juce::AudioBuffer<double> input (2, 32), output (2, 32);
    input.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 31);

    processor.process (input, output, midi);
    EXPECT_EQ (processor.midiEvents, 2);
    // Positions scale by the factor: 3 becomes 48 and 31 becomes 496.
    EXPECT_EQ (processor.midiPositions[0], 3 * 16);
    EXPECT_EQ (processor.midiPositions[1], 31 * 16);

    // More events than the reserved storage holds: the rest are dropped, nothing is allocated.
    juce::MidiBuffer flood;

    // 1000 events spread over positions 0 to 31, far more than the four the processor records.
    for (int i = 0; i < 1000; ++i)
        flood.addEvent (juce::MidiMessage::controllerEvent (1, 7, i % 128), i % 32);

    const KestraTest::AllocationCounter counter;
    processor.process (input, output, flood);
    EXPECT_EQ (counter.getCount(), 0);
}

namespace
{
/** y = x / 2 + y[n - 1] / 4 per channel at the oversampled rate: what comes out shows whether
    every sample passed through once, in order, on its own channel. */
class FeedbackProcessor : public OversamplingProcessor
{
public:
    FeedbackProcessor (int channels, int stages)
        : OversamplingProcessor (channels, stages, 1)
    {
    }

    void prepare (double, int) override {}

    void processOversampled (juce::AudioBuffer<double>& block, juce::MidiBuffer&) override
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* samples = block.getWritePointer (ch);

            for (int i = 0; i < block.getNumSamples(); ++i)
                samples[i] = state[(size_t) ch] = samples[i] * 0.5 + state[(size_t) ch] * 0.25;
        }
    }

    int getProcessorLatency (double) override { return 0; }
    void updateParameters (bool) override {}
    void parameterChanged (int, float) override {}
    void latencyChanged() override {}

    // One state per channel, with room for maxViewChannels.
    std::array<double, maxViewChannels> state{};
};

juce::AudioBuffer<double> feedbackTestInput (int channels, int numSamples)
{
    juce::AudioBuffer<double> buffer (channels, numSamples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, std::sin (0.1 * i + ch) + 0.01 * ch);

    return buffer;
}
} // namespace

// The output may be the input buffer itself: with one pass-through stage the inner processing
// then runs on it directly, with real stages it is filtered as into a separate buffer. Blocks
// longer than the prepared size go in chunks; a block with fewer channels than the processor
// leaves the others alone.
TEST (OversamplingProcessorTest, ProcessingInPlaceGivesWhatASeparateOutputGets)
{
    struct Case
    {
        int stages, channels, blockChannels, numSamples;
    };

    // Pass-through at the prepared size, pass-through on 80 samples (32 + 32 + 16), a one-channel
    // block on a two-channel processor, 4x in chunks, and mono 2x.
    for (const auto& c :
         {Case{0, 2, 2, 32}, Case{0, 2, 2, 80}, Case{0, 2, 1, 32}, Case{2, 2, 2, 80}, Case{1, 1, 1, 32}})
    {
        SCOPED_TRACE ("stages " + std::to_string (c.stages) + ", block channels " + std::to_string (c.blockChannels)
                      + ", samples " + std::to_string (c.numSamples));
        FeedbackProcessor separate (c.channels, c.stages), inPlace (c.channels, c.stages);
        separate.initialise (32);
        inPlace.initialise (32);

        const auto input = feedbackTestInput (c.blockChannels, c.numSamples);
        juce::AudioBuffer<double> output (c.blockChannels, c.numSamples), processedInPlace (input);
        juce::MidiBuffer midi;

        for (int round = 0; round < 3; ++round)
        {
            // The input is restored each round, while both processors keep their state across
            // rounds.
            processedInPlace.makeCopyOf (input);
            separate.process (input, output, midi);
            inPlace.process (processedInPlace, processedInPlace, midi);

            for (int ch = 0; ch < c.blockChannels; ++ch)
                for (int i = 0; i < c.numSamples; ++i)
                    ASSERT_EQ (processedInPlace.getSample (ch, i), output.getSample (ch, i))
                        << "round " << round << ", channel " << ch << ", sample " << i;
        }

        // One pass-through stage: nothing but the inner processing at the base rate.
        if (c.stages == 0)
        {
            std::array<double, 2> state{};

            // Runs the recurrence through all three rounds to carry the state, and compares only
            // the last round.
            for (int round = 0; round < 3; ++round)
                for (int ch = 0; ch < c.blockChannels; ++ch)
                    for (int i = 0; i < c.numSamples; ++i)
                    {
                        const auto expected = state[(size_t) ch] =
                            input.getSample (ch, i) * 0.5 + state[(size_t) ch] * 0.25;

                        if (round == 2)
                            ASSERT_EQ (output.getSample (ch, i), expected) << "channel " << ch << ", sample " << i;
                    }
        }
    }
}

TEST (OversamplingUpdaterThread, EndsWithTheLastSwitcherAndStartsWithTheNext)
{
    OversamplingParameter parameter (juce::Array<int>{1});
    EXPECT_EQ (OversamplingSwitcher::UpdaterThread::findExisting(), nullptr);

    for (int round = 0; round < 2; ++round)
    {
        auto first = std::make_unique<TestSwitcher> (&parameter);
        auto second = std::make_unique<TestSwitcher> (&parameter);
        // Switchers share one updater thread.
        EXPECT_EQ (&first->getUpdaterThread(), &second->getUpdaterThread());

        {
            const auto thread = OversamplingSwitcher::UpdaterThread::findExisting();
            ASSERT_NE (thread, nullptr);
            EXPECT_TRUE (thread->isThreadRunning());
            EXPECT_EQ (thread->getThreadName(), "OversamplingSwitcherUpdaterThread");
        }

        first.reset();
        EXPECT_NE (OversamplingSwitcher::UpdaterThread::findExisting(), nullptr);
        second.reset();
        // The last switcher's destruction ends the thread; the second round shows that a new one
        // starts with the next switcher.
        EXPECT_EQ (OversamplingSwitcher::UpdaterThread::findExisting(), nullptr);
    }
}
} // namespace OversamplingSwitcherTests
