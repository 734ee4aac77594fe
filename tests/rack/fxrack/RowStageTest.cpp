/*
 * Tests rows that render as a parallel stage. buildStage adds up to three rows: row 0 with flow 0,
 * the others with flow 1, and each holding a gain, a clipper and a third module. render feeds
 * seeded noise through the rack block by block and collects the output. The tests compare
 * worker-thread output with offline output and with the sum of each row rendered alone, count
 * allocations in steady state while ramps run, and check that a row holding a send leaves the
 * workers. The test rows' holdUntilStarted and lastThread let the tests steer and observe which
 * thread renders a row.
 */
#include "../../modules/dsp/AllocationCounter.h"
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "rack/fxrack/RowMixParameter.h"

#include <gtest/gtest.h>

namespace RowStageTests
{
using namespace Tessavon::FxRack;
using KestraTest::TestFront;
using KestraTest::TestRack;
using KestraTest::TestRow;
namespace Types = Tessavon::ModuleTypes;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

// The plain value is converted to the 0..1 range before it is set; only an exact ID match is set,
// and no match sets nothing.
void setParameter (ProcessorRow& row, int index, const juce::String& id, float value)
{
    auto& processor = *dynamic_cast<CppFxModuleProcessor*> (row.getChain()[index]->getProcessor());

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ranged->getParameterID() == id)
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

/** Builds the given rows of one stage (all of them when `only` is -1) into the rack. */
void buildStage (TestRack& rack, int only = -1)
{
    for (int i = 0; i < 3; ++i)
    {
        if (only >= 0 && i != only)
            continue;

        auto& row = rack.addRow();
        TestRack::setFlow (row, i == 0 ? 0 : 1);
        row.insertFxNode (Types::gainTypeId, 0);
        // Gain values come out as -3, -6 and -9 for rows 0, 1 and 2, so each row's output differs.
        setParameter (row, 0, "gain/gain", -3.0f * (float) (i + 1));
        row.insertFxNode (Types::clipperTypeId, 1);
        row.insertFxNode (i == 1 ? Types::saturatorMk2TypeId : Types::eqPeakTypeId, 2);
        // Row 2 runs at mix 0.6, so the comparisons also cover a row that is only partly wet.
        row.getMixParameter()->setValue (i == 2 ? 0.6f : 1.0f);
    }
}

std::vector<double> render (TestRack& rack, int numBlocks)
{
    // The fixed seed gives every rack the same input, which is what lets outputs from different
    // racks be compared sample by sample.
    juce::Random random (11);
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> output;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 1.5 * (random.nextDouble() - 0.5));

        rack.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                output.push_back (buffer.getSample (ch, i));
    }

    return output;
}
} // namespace

TEST (RowStage, AParallelStageRendersOnWorkersWhatItRendersOfflineAndWhatItsRowsRenderAlone)
{
    constexpr int numBlocks = 200;

    TestFront front;
    TestRack rack (front);
    buildStage (rack);
    rack.setMaxWorkerThreads (2);
    rack.setStagesAlwaysUseWorkers (true);
    rack.prepareToPlay (sampleRate, blockSize);
    ASSERT_EQ (rack.getMaxParallelOps(), 2);
    ASSERT_EQ (rack.getWorkerThreads().size(), 2);
    // Row 0 is held on rows 1 and 2, and after rendering the test checks that both ran on threads
    // named "audioworker-".
    rack.getRow (0).holdUntilStarted ({&rack.getRow (1), &rack.getRow (2)});
    const auto parallel = render (rack, numBlocks);

    for (int i = 1; i < 3; ++i)
    {
        auto* thread = rack.getRow (i).lastThread.load();
        ASSERT_NE (thread, nullptr);
        EXPECT_TRUE (thread->getThreadName().startsWith ("audioworker-")) << i;
    }

    TestFront offlineFront;
    TestRack offline (offlineFront);
    buildStage (offline);
    // A non-realtime rack starts no worker threads, and its output must still match the parallel
    // one exactly.
    offline.setNonRealtime (true);
    offline.prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (offline.getWorkerThreads().isEmpty());
    EXPECT_EQ (render (offline, numBlocks), parallel) << "bit for bit";

    // Each row is rendered alone in its own rack and the outputs are summed; the stage output must
    // match that sum within 1e-12.
    std::vector<double> sum (parallel.size(), 0.0);

    for (int i = 0; i < 3; ++i)
    {
        TestFront aloneFront;
        TestRack alone (aloneFront);
        buildStage (alone, i);
        alone.prepareToPlay (sampleRate, blockSize);
        const auto output = render (alone, numBlocks);

        for (size_t n = 0; n < sum.size(); ++n)
            sum[n] += output[n];
    }

    auto worst = 0.0;

    for (size_t n = 0; n < sum.size(); ++n)
        worst = juce::jmax (worst, std::abs (sum[n] - parallel[n]));

    EXPECT_LT (worst, 1.0e-12);
}

TEST (RowStage, RowsAllocateNothingInSteadyStateWithRampsRunning)
{
    TestFront front;
    TestRack rack (front);

    for (int i = 0; i < 2; ++i)
    {
        auto& row = rack.addRow();
        TestRack::setFlow (row, i);

        // Four gain modules per row give each row a chain to ramp through.
        for (int m = 0; m < 4; ++m)
            row.insertFxNode (Types::gainTypeId, m);
    }

    rack.setStagesAlwaysUseWorkers (true);
    rack.prepareToPlay (sampleRate, blockSize);
    auto& worker = rack.getRow (1);
    auto& first = rack.getRow (0);
    first.holdUntilStarted ({&worker});
    render (rack, 20);

    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The counter covers this thread from its construction on, and the rows' counters are reset
    // after 20 warm-up blocks, so only the loop below is counted.
    const KestraTest::AllocationCounter counter;
    worker.allocations = 0;
    first.allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        // A new mix target every few blocks keeps the 10 ms ramp running; "bypass" moves the
        // parallel gain's 20 ms ramp.
        if (block % 3 == 0)
            for (auto* row : {&first, &worker})
                row->getMixParameter()->setValue ((float) ((block / 3) % 5) * 0.25f);

        if (block % 16 == 0)
            rack.bypass.setValueNotifyingHost (block % 32 == 0 ? 0.0f : 1.0f);

        buffer.clear();
        // A single impulse moves one sample per block, so each block's input differs.
        buffer.setSample (0, block % blockSize, 0.5);
        rack.processBlock (buffer, midi);
    }

    EXPECT_EQ (counter.getCount(), 0) << "audio thread";
    EXPECT_EQ (first.allocations.load(), 0);
    EXPECT_EQ (worker.allocations.load(), 0);
    ASSERT_NE (worker.lastThread.load(), nullptr);
    EXPECT_TRUE (worker.lastThread.load()->getThreadName().startsWith ("audioworker-"));
}

// Side-chain inputs of later rows read a send's buffer without a lock: a row that takes a send
// while it renders on a worker moves to the audio thread, and back once the send is gone.
TEST (RowStage, ARowThatTakesASendLeavesTheWorkers)
{
    TestFront front;
    TestRack rack (front);
    buildStage (rack);
    rack.prepareToPlay (sampleRate, blockSize);
    auto& second = rack.getRow (1);
    rack.getRow (0).holdUntilStarted ({&second, &rack.getRow (2)});
    render (rack, 8);
    // A non-null lastThread means the row rendered on a worker; null means it rendered on the
    // thread calling processBlock.
    ASSERT_NE (second.lastThread.load(), nullptr) << "the parallel row renders on a worker";

    auto send = second.insertFxNode (Types::sendTypeId, 0);
    render (rack, 8);
    EXPECT_EQ (second.lastThread.load(), nullptr) << "rendered on this thread, the audio thread";

    second.removeFxNode (send, true);
    render (rack, 8);
    EXPECT_NE (second.lastThread.load(), nullptr);
}
} // namespace RowStageTests
