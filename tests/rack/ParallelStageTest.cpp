/*
 * Tests for how ProcessorGraph runs parallel stages: rows marked as joining a stage are handed to
 * worker threads while the audio thread renders its own share. StageFixture builds a rack in which
 * every row reads input node 1, sums into output node 2, and passes MIDI along the rows in order.
 * Each test then compares the output with the recorded input times the sum of the row gains.
 * StageRow records which thread ran it, how many times, and in what order, and its beforeWriting
 * hook can stall a row to force timing cases. Helpers that pause threads with a signal, or read
 * kernel thread state, cover workers that never run and an audio thread that sleeps.
 */
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"
#include "rack/BackgroundAudioThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

namespace
{
/** A stand-in for a row: a graph that scales its block and notes the thread it ran on. */
class StageRow : public ProcessorGraph
{
public:
    // The row's gain, whether it joins a parallel stage, and whether it must stay on the audio
    // thread are all fixed at construction and reported through the overrides below.
    StageRow (double rowGain, bool joinsStage, bool holdsSend = false)
        : gain (rowGain)
        , parallel (joinsStage)
        , send (holdsSend)
    {
        enableAllBuses();
    }

    bool joinsParallelStage() const override { return parallel; }
    bool mustRunOnAudioThread() const override { return send; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override { work (buffer, midi); }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override { work (buffer, midi); }

    // Holds nullptr when the row last ran on a thread that is not a juce::Thread, such as the
    // test's own thread. Tests treat that as running on the audio thread.
    std::atomic<juce::Thread*> lastThread{nullptr};
    std::atomic<int> calls{0}, callOrder{-1};
    // When set, each call takes the next number from the shared counter, which gives the order of
    // rows within a block.
    std::atomic<int>* orderCounter = nullptr;
    std::function<void()> beforeWriting;

private:
    template <typename FloatType>
    void work (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi)
    {
        // Passes its MIDI on with one more event, as a row hands MIDI along its chain.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

        // Thread, call count and order are all recorded before beforeWriting runs, so a hook that
        // waits still sees this call counted.
        lastThread = juce::Thread::getCurrentThread();
        ++calls;

        if (orderCounter != nullptr)
            callOrder = (*orderCounter)++;

        if (beforeWriting)
            beforeWriting();

        // The gain is applied last, so any delay in the hook also delays when this row's output is
        // ready.
        buffer.applyGain ((FloatType) gain);
    }

    const double gain;
    const bool parallel, send;
};

struct RowSettings
{
    double gain;
    bool parallel;
    bool holdsSend = false;
};

/** A rack-like graph whose rows all read the input and sum into the output, with MIDI
    handed along the rows in turn. */
class StageFixture : public ::testing::Test
{
protected:
    // Fixed ids: 1 and 2 are the audio input and output, and 3 and 4 are MIDI in and out. addRows
    // connects to them by number.
    static constexpr ProcessorGraph::NodeID midiIn = 3, midiOut = 4;
    static constexpr auto midiChannel = ProcessorGraph::midiChannelIndex;

    StageFixture()
    {
        rack.enableAllBuses();
        // Double precision matches process(), which renders a double buffer into the rack.
        rack.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        rack.addNode (std::make_unique<IO> (IO::audioInputNode), 1);
        rack.addNode (std::make_unique<IO> (IO::audioOutputNode), 2);
        rack.addNode (std::make_unique<IO> (IO::midiInputNode), midiIn);
        rack.addNode (std::make_unique<IO> (IO::midiOutputNode), midiOut);
    }

    // Each row gets both audio channels from input 1 and sends both to output 2, so the output is
    // the input times the sum of the gains. MIDI is re-chained so that it ends at the newest row.
    void addRows (std::initializer_list<RowSettings> rowSettings)
    {
        for (const auto& settings : rowSettings)
        {
            auto row = std::make_unique<StageRow> (settings.gain, settings.parallel, settings.holdsSend);
            row->orderCounter = &orderCounter;
            rows.push_back (row.get());
            const auto id = rack.addNode (std::move (row))->nodeID;

            for (auto c = 0; c < 2; ++c)
            {
                rack.addConnection ({{1, c}, {id, c}});
                rack.addConnection ({{id, c}, {2, c}});
            }

            // Removes the previous end of the MIDI chain from midiOut before the chain is extended
            // through the new row.
            rack.removeConnection ({{lastMidiSource, midiChannel}, {midiOut, midiChannel}});
            rack.addConnection ({{lastMidiSource, midiChannel}, {id, midiChannel}});
            rack.addConnection ({{id, midiChannel}, {midiOut, midiChannel}});
            lastMidiSource = id;
            rowIds.push_back (id);
        }

        rack.topologyChanged();
    }

    void removeRows()
    {
        for (const auto id : rowIds)
            rack.removeNode (id);

        rows.clear();
        rowIds.clear();
        lastMidiSource = midiIn;
    }

    juce::AudioBuffer<double> process (int numSamples = 64)
    {
        juce::AudioBuffer<double> buffer (2, numSamples);
        // The fixed seed 7 gives the same samples in every block. input keeps a copy so the output
        // can be checked against it.
        juce::Random random (7);
        for (auto c = 0; c < 2; ++c)
            for (auto n = 0; n < numSamples; ++n)
                buffer.setSample (c, n, random.nextDouble() - 0.5);

        input.makeCopyOf (buffer);
        juce::MidiBuffer midi;
        rack.processBlock (buffer, midi);
        return buffer;
    }

    // Checks each sample against input times factor within 1e-12. For example, rows of gain 1 and
    // 2 give a factor of 3.
    void expectOutputIsInputTimes (const juce::AudioBuffer<double>& output, double factor) const
    {
        for (auto c = 0; c < 2; ++c)
            for (auto n = 0; n < output.getNumSamples(); ++n)
                ASSERT_NEAR (output.getSample (c, n), input.getSample (c, n) * factor, 1.0e-12) << c << ":" << n;
    }

    /** The audio thread renders a job itself when no worker has claimed it by the time its own
        share is done: the first row's share waits (up to 1 s) until the parallel rows of its
        block have started, so that they run on the workers. */
    void holdFirstRowUntilTheParallelRowsStart()
    {
        // The row's calls count already includes this block, so block is this block's 1-based
        // number. The wait ends once every parallel row has started that block, or after 2000 ×
        // 0.5 ms.
        rows[0]->beforeWriting = [this]
        {
            const auto block = rows[0]->calls.load();

            for (int i = 0; i < 2000; ++i)
            {
                if (std::all_of (rows.begin() + 1, rows.end(),
                                 [block] (const StageRow* row)
                                 { return !row->joinsParallelStage() || row->calls.load() >= block; }))
                    return;

                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        };
    }

    // Worker threads are recognised by the "audioworker-" prefix that the naming test checks.
    static bool ranOnWorker (const StageRow* row)
    {
        auto* thread = row->lastThread.load();
        return thread != nullptr && thread->getThreadName().startsWith ("audioworker-");
    }

    juce::StringArray workerNames() const
    {
        juce::StringArray names;
        for (auto* worker : rack.getWorkerThreads())
            names.add (worker->getThreadName());
        return names;
    }

    ProcessorGraph rack;
    std::vector<StageRow*> rows;
    std::vector<ProcessorGraph::NodeID> rowIds;
    ProcessorGraph::NodeID lastMidiSource = midiIn;
    std::atomic<int> orderCounter{0};
    juce::AudioBuffer<double> input;
};
} // namespace

TEST_F (StageFixture, AParallelStageRendersLikeTheSameRowsInSeries)
{
    for (const auto parallel : {false, true})
    {
        removeRows();
        // Gains of 1 + 2 + 4 + 8 give a factor of 15, whether the last three rows run in series or
        // as one parallel stage of three.
        addRows ({{1.0, false}, {2.0, parallel}, {4.0, parallel}, {8.0, parallel}});
        rack.prepareToPlay (48000.0, 64);

        EXPECT_EQ (rack.getMaxParallelOps(), parallel ? 3 : 0);
        expectOutputIsInputTimes (process(), 15.0);
        rack.releaseResources();
    }
}

TEST_F (StageFixture, TheFirstRowRunsHereWhileTheOthersRunOnWorkers)
{
    addRows ({{1.0, false}, {2.0, true}});
    rack.prepareToPlay (48000.0, 64);
    // Without this hold, the audio thread could finish its share first and render the unclaimed
    // row itself, and the worker check would fail at random.
    holdFirstRowUntilTheParallelRowsStart();

    expectOutputIsInputTimes (process(), 3.0);
    EXPECT_EQ (rows[0]->lastThread.load(), nullptr);
    EXPECT_TRUE (ranOnWorker (rows[1]));
}

TEST_F (StageFixture, RowsHoldingASendStayOnTheAudioThread)
{
    // A send in the parallel row: it runs when reached, the held-back first row afterwards.
    addRows ({{1.0, false}, {2.0, true, true}});
    rack.prepareToPlay (48000.0, 64);

    expectOutputIsInputTimes (process(), 3.0);
    EXPECT_EQ (rows[1]->lastThread.load(), nullptr);
    EXPECT_EQ (rows[0]->lastThread.load(), nullptr);
    // callOrder comes from the shared counter, so the row holding a send ran first and the
    // non-parallel row after it.
    EXPECT_LT (rows[1]->callOrder.load(), rows[0]->callOrder.load());
}

TEST_F (StageFixture, ASendInTheFirstRowRunsItAtOnce)
{
    addRows ({{1.0, false, true}, {2.0, true}});
    rack.prepareToPlay (48000.0, 64);

    // Nothing is held back: the parallel row runs wherever it is claimed first.
    expectOutputIsInputTimes (process(), 3.0);
    EXPECT_EQ (rows[1]->calls.load(), 1);
    // Order 0 means the first row, which holds a send, was the first row to run in the block.
    EXPECT_EQ (rows[0]->callOrder.load(), 0);
}

TEST_F (StageFixture, AHeldBackRowIsNeverSkipped)
{
    // Two stages with no flush between them: the first held-back row runs before the next
    // one is held back.
    addRows ({{1.0, false}, {2.0, true}, {4.0, false}, {8.0, true}});
    rack.prepareToPlay (48000.0, 64);

    expectOutputIsInputTimes (process(), 15.0);
    // Gains 1 + 2 + 4 + 8 = 15, and each row runs exactly once.
    for (auto* row : rows)
        EXPECT_EQ (row->calls.load(), 1);
}

TEST_F (StageFixture, ASuspendedRowIsSilentAndNotDispatched)
{
    addRows ({{1.0, false}, {2.0, true}});
    rack.prepareToPlay (48000.0, 64);
    // The row is suspended after prepare, so only the first row's gain of 1 reaches the output,
    // and the suspended row is never called.
    rows[1]->suspendProcessing (true);

    expectOutputIsInputTimes (process(), 1.0);
    EXPECT_EQ (rows[1]->calls.load(), 0);
}

TEST_F (StageFixture, AnOverrunningRowIsSummedOnlyOnceItHasFinished)
{
    addRows ({{1.0, false}, {2.0, true}});
    rack.prepareToPlay (48000.0, 64); // a budget of 5 ms
    holdFirstRowUntilTheParallelRowsStart();

    // The slow row writes its output only after the audio thread has given up on the budget.
    juce::WaitableEvent release;
    // The worker stalls before applying its gain until the releaser sees an overrun, or for at
    // most 10 s.
    rows[1]->beforeWriting = [&] { release.wait (10000); };
    std::thread releaser (
        [&]
        {
            // Polls once a millisecond for at most 10000 tries, then releases the stalled row even
            // if no overrun has been counted.
            for (auto i = 0; i < 10000 && rack.getNumParallelOverruns() == 0; ++i)
                juce::Thread::sleep (1);
            release.signal();
        });

    const auto output = process();
    releaser.join();

    EXPECT_TRUE (ranOnWorker (rows[1]));
    EXPECT_EQ (rack.getNumParallelOverruns(), 1);
    // The overrunning row's output still counts in the block, which is 1 + 2 = 3 times the input.
    expectOutputIsInputTimes (output, 3.0);
}

namespace
{
/** Whether the thread of this process sleeps in the kernel (state S), as one waiting on an event
    does; a thread that spins or is preempted is running (R). */
bool isAsleep (pid_t threadId)
{
    // The state is the first character after the last ") ". The command name in parentheses may
    // itself contain ")", which is why rfind is used.
    std::ifstream stat ("/proc/self/task/" + std::to_string (threadId) + "/stat");
    std::string line;
    std::getline (stat, line);
    const auto end = line.rfind (") ");
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

/** Waits on the calling thread, keeping it running, until the condition holds or 10 s pass. */
template <typename Condition>
bool spinUntil (Condition condition)
{
    // The thread yields rather than sleeps, so it stays runnable, as a spinning thread does. If
    // the 10 s deadline passes, the result is the condition's state at that moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();

        std::this_thread::yield();
    }

    return true;
}
} // namespace

TEST_F (StageFixture, EveryBlockWaitsForItsOwnRunOfTheParallelRow)
{
    addRows ({{1.0, false}, {2.0, true}});
    rack.prepareToPlay (48000.0, 512); // the audio thread watches for 2.7 ms, then sleeps
    holdFirstRowUntilTheParallelRowsStart();

    // The id of the thread that calls process(), and so the audio thread, read from the kernel so
    // that isAsleep can check its state.
    const auto audioThread = (pid_t)::syscall (SYS_gettid);
    std::atomic<int> firstRowsDone{0};
    // Wraps the existing hold, so firstRowsDone counts the blocks in which the first row has
    // finished waiting.
    rows[0]->beforeWriting = [&firstRowsDone, hold = rows[0]->beforeWriting]
    {
        hold();
        ++firstRowsDone;
    };

    // A row that finishes while the audio thread still watches, and one that finishes only
    // once the audio thread, its own share of the block done, sleeps on the run; each block must
    // sum the run handed over in that block.
    for (const auto untilAsleep : {false, true})
    {
        std::atomic<int> blocksFinishedAsleep{0};
        // block is this call's 1-based number. In the sleep case the worker delays its output
        // until the first row of this block is done and the audio thread is asleep.
        rows[1]->beforeWriting = [&, untilAsleep]
        {
            const auto block = rows[1]->calls.load();

            if (untilAsleep && spinUntil ([&] { return firstRowsDone.load() >= block && isAsleep (audioThread); }))
                ++blocksFinishedAsleep;
        };

        for (auto block = 0; block < 4; ++block)
            expectOutputIsInputTimes (process (512), 3.0);

        // Each of the four blocks must end with the worker writing after the audio thread fell
        // asleep, and in the first pass with none.
        EXPECT_EQ (blocksFinishedAsleep.load(), untilAsleep ? 4 : 0);
    }

    EXPECT_TRUE (ranOnWorker (rows[1]));
    EXPECT_EQ (rack.getNumParallelOverruns(), 0);
}

TEST_F (StageFixture, AStageOfQuickRowsRendersInlineOnceMeasured)
{
    // Handing a row over costs more than the first row's share of the block: after the first
    // blocks, which measure that, the parallel row renders here.
    addRows ({{1.0, false}, {2.0, true}});
    rack.prepareToPlay (48000.0, 64);

    for (auto block = 0; block < 16; ++block)
        expectOutputIsInputTimes (process(), 3.0);

    // Cleared after the first 16 blocks, so the check below covers only the last 32.
    rows[1]->lastThread = nullptr;

    for (auto block = 0; block < 32; ++block)
        expectOutputIsInputTimes (process(), 3.0);

    // 16 + 32 blocks, with one call each.
    EXPECT_EQ (rows[1]->calls.load(), 48);
    EXPECT_EQ (rows[1]->lastThread.load(), nullptr);
}

TEST_F (StageFixture, WorkersAreCappedNamedAndRenewedWithEachPrepare)
{
    addRows ({{1.0, false}, {2.0, true}, {4.0, true}, {8.0, true}});
    // Three parallel rows, but at most 2 worker threads.
    rack.setMaxWorkerThreads (2);
    rack.prepareToPlay (44100.0, 256);

    const auto names = workerNames();
    ASSERT_EQ (names.size(), 2);
    for (const auto& name : names)
    {
        EXPECT_TRUE (name.startsWith ("audioworker-")) << name;
        // "audioworker-" is 12 characters, followed by 32 lowercase hex digits.
        EXPECT_EQ (name.length(), 12 + 32) << name;
        EXPECT_TRUE (name.substring (12).containsOnly ("0123456789abcdef")) << name;
    }

    auto* worker = dynamic_cast<Tessavon::BackgroundAudioThread*> (rack.getWorkerThreads()[0]);
    ASSERT_NE (worker, nullptr);
    EXPECT_EQ (worker->getOptions().getPriority(), 9);
    // 256 samples at 44100 Hz is 5.805 ms, one block's length.
    EXPECT_NEAR (worker->getOptions().getMaximumProcessingTimeMs().value_or (0.0), 5.805, 0.001);

    expectOutputIsInputTimes (process(), 15.0);

    // Releasing resources destroys the workers. The next prepare creates new ones, whose names
    // must not repeat any earlier name.
    rack.releaseResources();
    EXPECT_TRUE (rack.getWorkerThreads().isEmpty());

    rack.prepareToPlay (44100.0, 256);
    const auto renewed = workerNames();
    ASSERT_EQ (renewed.size(), 2);
    for (const auto& name : renewed)
        EXPECT_FALSE (names.contains (name)) << name;
}

TEST_F (StageFixture, NoWorkersWithoutParallelRowsOrWhenRenderingOffline)
{
    addRows ({{1.0, false}, {2.0, false}});
    rack.prepareToPlay (48000.0, 64);
    EXPECT_TRUE (rack.getWorkerThreads().isEmpty());
    rack.releaseResources();
    removeRows();

    addRows ({{1.0, false}, {2.0, false}, {4.0, true}, {8.0, true}});
    // Even with parallel rows, non-realtime mode starts no workers, and every row renders on the
    // calling thread.
    rack.setNonRealtime (true);
    rack.prepareToPlay (48000.0, 64);
    EXPECT_TRUE (rack.getWorkerThreads().isEmpty());

    expectOutputIsInputTimes (process(), 15.0);
    for (auto* row : rows)
        EXPECT_EQ (row->lastThread.load(), nullptr);
}

TEST_F (StageFixture, WorkersFallBackToNormalPriorityWhenRealtimeIsRefused)
{
    struct Case
    {
        bool accept;
        bool expectRealtime;
    };

    for (const auto c : {Case{true, true}, Case{false, false}})
    {
        // Accepting starts the thread at high priority and returns whether that worked. Refusing
        // returns false without starting it, after which the graph must still have a running
        // worker.
        ProcessorGraph::RealtimeStartFunction start = [c] (juce::Thread& thread, const compat::RealtimeOptions&)
        { return c.accept && thread.startThread (juce::Thread::Priority::high); };

        rack.setRealtimeStartFunction (start);
        // The rows are added once. The second case reuses them with the new start function.
        if (rows.empty())
            addRows ({{1.0, false}, {2.0, true}});

        rack.prepareToPlay (48000.0, 64);
        holdFirstRowUntilTheParallelRowsStart();

        auto* worker = dynamic_cast<Tessavon::BackgroundAudioThread*> (rack.getWorkerThreads()[0]);
        ASSERT_NE (worker, nullptr);
        EXPECT_TRUE (worker->isThreadRunning());
        EXPECT_EQ (worker->startedRealtime(), c.expectRealtime);

        expectOutputIsInputTimes (process(), 3.0);
        EXPECT_TRUE (ranOnWorker (rows[1]));
        rack.releaseResources();
    }
}

namespace
{
/** A row built as a real graph: input -> gain -> output. */
class GraphRow : public ProcessorGraph
{
public:
    GraphRow (double gain, bool joinsStage)
        : parallel (joinsStage)
    {
        enableAllBuses();
        // Sets each row's graph to rebuild synchronously, so adding and connecting its nodes in
        // this constructor leaves it ready to render.
        setRebuildSynchronously (true);
        const auto input = addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        const auto output = addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;
        // The script applies the row's gain. It then marks processedOnWorker if it ran on a
        // juce::Thread, which the test's own thread is not.
        const auto node = addNode (std::make_unique<KestraTest::ScriptedProcessor> (
                                       2, 2,
                                       [gain, joinsStage] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
                                       {
                                           // The row rendered here waits (up to 1 s) until a worker
                                           // has claimed a parallel row, as the audio thread
                                           // renders unclaimed jobs itself.
                                           for (int i = 0; !joinsStage && i < 2000 && !processedOnWorker; ++i)
                                               std::this_thread::sleep_for (std::chrono::microseconds (500));

                                           buffer.applyGain (gain);
                                           if (juce::Thread::getCurrentThread() != nullptr)
                                               processedOnWorker = true;
                                       }))
                              ->nodeID;

        for (auto c = 0; c < 2; ++c)
        {
            addConnection ({{input, c}, {node, c}});
            addConnection ({{node, c}, {output, c}});
        }
    }

    bool joinsParallelStage() const override { return parallel; }

    // Shared by all GraphRow instances and never reset, so it records whether any parallel row
    // ever ran on a worker.
    static inline std::atomic<bool> processedOnWorker{false};

private:
    const bool parallel;
};
} // namespace

TEST_F (StageFixture, RowsThatAreGraphsThemselvesRunOnWorkers)
{
    for (const auto& [gain, parallel] : {std::pair{1.0, false}, {2.0, true}, {4.0, true}})
    {
        const auto id = rack.addNode (std::make_unique<GraphRow> (gain, parallel))->nodeID;
        for (auto c = 0; c < 2; ++c)
        {
            rack.addConnection ({{1, c}, {id, c}});
            rack.addConnection ({{id, c}, {2, c}});
        }
    }

    rack.topologyChanged();
    rack.prepareToPlay (48000.0, 64);

    // Gains 1 + 2 + 4 give 7.
    for (auto block = 0; block < 3; ++block)
        expectOutputIsInputTimes (process(), 7.0);

    EXPECT_TRUE (GraphRow::processedOnWorker.load());
}

TEST_F (StageFixture, RenderingGoesOnUnchangedWhileTheTopologyChanges)
{
    addRows ({{1.0, false}, {2.0, true}, {4.0, true}});
    rack.prepareToPlay (48000.0, 64);
    expectOutputIsInputTimes (process(), 7.0);

    // The audio thread renders constant 0.5 blocks while the main thread keeps rebuilding. Every
    // block must read 0.5 × 7 = 3.5.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, wrongBlocks{0};
    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            while (!stop.load())
            {
                for (auto c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5, 64);

                midi.clear();
                rack.processBlock (buffer, midi);
                ++blocks;

                if (buffer.getSample (0, 0) != 3.5 || buffer.getSample (1, 63) != 3.5)
                    ++wrongBlocks;
            }
        });

    // Each rebuild adds or removes a node that contributes silence: no block may drop out.
    while (blocks.load() < 2000)
    {
        // The node clears its buffer and is wired on channel 0 only, so it adds nothing to the
        // sum. It is removed right after each rebuild.
        const auto id = rack.addNode (std::make_unique<KestraTest::ScriptedProcessor> (
                                          2, 2, [] (juce::AudioBuffer<double>& b, juce::MidiBuffer&) { b.clear(); }))
                            ->nodeID;
        rack.addConnection ({{1, 0}, {id, 0}});
        rack.addConnection ({{id, 0}, {2, 0}});
        rack.topologyChanged();
        rack.removeNode (id);
    }

    stop = true;
    audioThread.join();
    EXPECT_EQ (wrongBlocks.load(), 0) << "of " << blocks.load();
}

namespace
{
/** Stops threads wherever they stand until released, as a starved or stopped thread stands: a
    signal whose handler waits. */
class ThreadFreezer
{
public:
    // Installs hold for SIGUSR2, keeping the previous handler, then signals each thread. It waits
    // up to 5 s, polling once a millisecond, until every signalled thread is inside the handler.
    explicit ThreadFreezer (const juce::Array<juce::Thread*>& threads)
    {
        struct sigaction action = {};
        action.sa_handler = hold;
        sigemptyset (&action.sa_mask);
        sigaction (SIGUSR2, &action, &previous);
        released = false;

        for (auto* thread : threads)
            if (auto* id = thread->getThreadId(); id != nullptr && pthread_kill ((pthread_t) id, SIGUSR2) == 0)
                ++expected;

        for (int i = 0; i < 5000 && held.load() < expected; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~ThreadFreezer()
    {
        release();
        sigaction (SIGUSR2, &previous, nullptr);
    }

    // True only when count threads were signalled and all of them are held at this moment.
    bool holdsAll (int count) const { return expected == count && held.load() == count; }

    // Lets the handlers return, and waits until none is still inside one, before the destructor
    // restores the previous handler.
    void release()
    {
        released = true;

        while (held.load() > 0)
            std::this_thread::yield();
    }

private:
    // Runs on the signalled thread and keeps it inside the handler, sleeping 200 µs at a time,
    // until released is set.
    static void hold (int)
    {
        ++held;

        while (!released.load())
        {
            const timespec pause{0, 200000};
            nanosleep (&pause, nullptr);
        }

        --held;
    }

    // Static, because the signal handler can only reach static state, so all ThreadFreezer objects
    // share them.
    static inline std::atomic<int> held{0};
    static inline std::atomic<bool> released{false};
    struct sigaction previous = {};
    int expected = 0;
};
} // namespace

TEST_F (StageFixture, BlocksReturnWithTheInlineOutputWhileTheWorkersNeverRun)
{
    addRows ({{1.0, false}, {2.0, true}, {4.0, true}, {8.0, true}});
    rack.prepareToPlay (48000.0, 64);
    expectOutputIsInputTimes (process(), 15.0);
    ASSERT_EQ (rack.getWorkerThreads().size(), 3);

    // All three workers are paused before the audio thread renders, so any job handed over is
    // never run by a worker.
    ThreadFreezer frozen (rack.getWorkerThreads());
    ASSERT_TRUE (frozen.holdsAll (3));

    // The first blocks hand their jobs to workers that do not run, later ones find none free.
    std::vector<juce::AudioBuffer<double>> outputs;
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            for (int block = 0; block < 20; ++block)
                outputs.push_back (process());

            done = true;
        });

    // Waits up to 10 s for the 20 blocks. done is read before the release, so a block that only
    // finishes because the workers were unfrozen does not count as returned.
    for (int i = 0; i < 10000 && !done.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    const auto returned = done.load();
    frozen.release();
    audio.join();

    ASSERT_TRUE (returned) << "a block waited for a worker that never ran";

    for (const auto& output : outputs)
        expectOutputIsInputTimes (output, 15.0);

    // The row pointers come from StageRow rows, and no row may have run on a worker, including any
    // from before the freeze.
    for (auto* row : rows)
        EXPECT_FALSE (ranOnWorker (row));

    EXPECT_EQ (rack.getNumParallelOverruns(), 0);
}
