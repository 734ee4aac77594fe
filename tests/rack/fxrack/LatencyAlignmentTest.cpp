/*
 * Tests that the rack keeps its rows' latencies aligned by adding, resizing or removing
 * sample-delay modules, and that it reports the result to the front. Each test builds a rack at 64
 * kHz, where one millisecond of limiter look-ahead is 64 samples. It sets the row flows, changes
 * the look-ahead and checks the delay modules, the row and rack latencies, and the front's latency
 * and notification count. The fixture routes UI queries to a probe, so tests can hold the mouse
 * button and run queued retries by hand. An unprepared rack aligns nothing.
 */
#include "rack/fxrack/LatencyAlignment.h"
#include "LatencyTestSupport.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "presets/Presets.h"
#include "rack/fxrack/LatencyListener.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

using namespace Tessavon;
using namespace Tessavon::FxRack;
using KestraTest::LatencyTestFront;

namespace
{
class LatencyAlignmentTest : public ::testing::Test
{
protected:
    void SetUp() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }

    /** A prepared rack at 64 kHz (1 ms of look-ahead is 64 samples) with rows of these flows. */
    std::unique_ptr<Processor> makeRack (const std::vector<int>& flows)
    {
        auto rack = std::make_unique<Processor> (front);
        front.rack = rack.get();
        KestraTest::setRowFlows (*rack, flows);
        rack->prepareToPlay (sampleRate, 64);
        return rack;
    }

    // Declared first, so the JUCE runtime is set up before the probe and front and is torn down
    // after them.
    juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    // Routes the listener's UI queries to the probe for the fixture's lifetime.
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};
    LatencyTestFront front;
    static constexpr double sampleRate = 64000.0;
};

using KestraTest::addLimiter;
using KestraTest::countSampleDelays;
using KestraTest::delayOf;
using KestraTest::setLookahead;
} // namespace

TEST_F (LatencyAlignmentTest, ASerialRackAddsNoDelayRemovesTheLastSampleDelayAndSumsItsRows)
{
    // Flows {0, 0} put both rows in series, so their latencies add. 2 ms on row 0 is 128 samples
    // and 0.5 ms on row 1 is 32, giving 160. No row needs a delay, so the delay the user placed on
    // row 1 is removed.
    auto rack = makeRack ({0, 0});
    const auto rows = rack->getRackRows();
    auto* a = addLimiter (*rows[0], 1.0);

    // A sample delay the user set: the serial row needs none, so alignment removes it.
    rows[1]->insertFxNode (ModuleTypes::sampleDelayTypeId, 0);
    addLimiter (*rows[1], 0.5);
    setLookahead (*a, 2.0);

    EXPECT_EQ (countSampleDelays (*rows[0]), 0);
    EXPECT_EQ (countSampleDelays (*rows[1]), 0);
    EXPECT_EQ (rack->getLatencySamples(), 128 + 32);
    EXPECT_EQ (front.getLatencySamples(), 128 + 32);
}

TEST_F (LatencyAlignmentTest, TheShorterRowOfAStageGetsADelayThatFollowsTheLongerRow)
{
    // Flow 1 puts row 1 in a stage beside row 0; a 2 ms limiter on row 0 gives 128 samples of rack
    // latency.
    auto rack = makeRack ({0, 1});
    const auto rows = rack->getRackRows();
    auto* a = addLimiter (*rows[0], 2.0);
    EXPECT_EQ (rack->getLatencySamples(), 128);

    // The preset is marked unmodified first, so the last check shows that the delay alignment adds
    // does not mark it modified.
    rack->getPresets().setCurrentPresetWasModified (false);
    KestraTest::setLookaheadQuietly (*a, 1.0);

    // At 1 ms, row 0 has 64 samples, so row 1 gets one delay module at its end holding 64 samples.
    // The rack's latency is the stage's 64, not the sum.
    ASSERT_EQ (countSampleDelays (*rows[1]), 1);
    const auto chain = rows[1]->getChain();
    auto* delay = dynamic_cast<FxModuleProcessor*> (chain.getLast()->getProcessor());
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delay->getTypeId(), ModuleTypes::sampleDelayTypeId);
    auto* parameter = delay->getAudioProcessor().getParameters()[0];
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID(), "delaySamples");
    EXPECT_FLOAT_EQ (parameter->getValue(), (float) (64.0 / 999999.0));
    EXPECT_EQ (rows[1]->getLatencySamples(), 64);
    EXPECT_EQ (rack->getLatencySamples(), 64);
    EXPECT_EQ (front.getLatencySamples(), 64);
    EXPECT_FALSE (rack->getPresets().isCurrentPresetModified());

    // Row A back to no latency: row B's delay goes.
    rows[0]->removeFxNode (rows[0]->getChain().getFirst(), true);
    EXPECT_EQ (countSampleDelays (*rows[1]), 0);
    EXPECT_EQ (rack->getLatencySamples(), 0);
    EXPECT_EQ (front.getLatencySamples(), 0);
}

TEST_F (LatencyAlignmentTest, RowsOfEqualLatencyLoseTheirDelaysAndAnExistingDelayIsReset)
{
    struct Case
    {
        double lookaheadB;   // milliseconds, < 0 for no limiter
        int delayHeldBefore; // samples in B's sample delay before alignment
        int expectedDelaysB; // sample-delay modules left in B
        int expectedDelay;   // their delay in samples
    };

    // Row 0 always gets 1 ms, which is 64 samples. In the first case, row 1 has its own 1 ms
    // limiter, so the latencies match and its delay is removed. In the other two, row 1 has only
    // its delay, set to 30 or 500 samples, and alignment resets it to 64 whether it was short or
    // long.
    const Case cases[] = {{1.0, 30, 0, 0}, {-1.0, 30, 1, 64}, {-1.0, 500, 1, 64}};

    for (const auto& c : cases)
    {
        auto rack = makeRack ({0, 1});
        const auto rows = rack->getRackRows();
        rows[1]->insertFxNode (ModuleTypes::sampleDelayTypeId, 0);
        KestraTest::setDelay (*rows[1]->getModuleNodes().getFirst(), c.delayHeldBefore);

        if (c.lookaheadB >= 0.0)
            addLimiter (*rows[1], c.lookaheadB);

        addLimiter (*rows[0], 1.0);

        EXPECT_EQ (countSampleDelays (*rows[0]), 0) << c.delayHeldBefore;
        ASSERT_EQ (countSampleDelays (*rows[1]), c.expectedDelaysB) << c.delayHeldBefore;

        if (c.expectedDelaysB > 0)
            EXPECT_EQ (delayOf (*rows[1]->getModuleNodes().getLast()), c.expectedDelay);

        EXPECT_EQ (rows[1]->getLatencySamples(), 64);
        EXPECT_EQ (rack->getLatencySamples(), 64);
    }
}

TEST_F (LatencyAlignmentTest, AlignmentWaitsForTheMouseButtonsWithOneRetryPerRow)
{
    auto rack = makeRack ({0, 1});
    const auto rows = rack->getRackRows();
    auto* a = addLimiter (*rows[0], 1.0);
    const auto notificationsBefore = front.latencyNotifications;

    // While the button is held, the five look-ahead changes are not applied. The rack stays at the
    // 64 samples of 1 ms, and a single retry is queued at the listener's retry interval rather
    // than one per change.
    ui.buttonDown = true;

    for (const auto ms : {2.0, 3.0, 4.0, 5.0, 6.0})
        setLookahead (*a, ms);

    EXPECT_EQ (rack->getLatencySamples(), 64);
    EXPECT_EQ (front.getLatencySamples(), 64);
    ASSERT_EQ (ui.pending.size(), 1u);
    EXPECT_EQ (ui.pending.front().first, LatencyListener::retryIntervalMs);

    // Still held at the retry: one new retry, nothing applied.
    ui.runPending();
    ASSERT_EQ (ui.pending.size(), 1u);
    EXPECT_EQ (front.getLatencySamples(), 64);

    ui.buttonDown = false;
    // On release, the last value of 6 ms is applied: 384 samples on the rack and front, row 1's
    // delay set to 384, and a single notification to the front.
    ui.runPending();

    EXPECT_TRUE (ui.pending.empty());
    EXPECT_EQ (rack->getLatencySamples(), 384);
    EXPECT_EQ (front.getLatencySamples(), 384);
    EXPECT_EQ (delayOf (*rows[1]->getModuleNodes().getLast()), 384);
    EXPECT_EQ (front.latencyNotifications - notificationsBefore, 1);
}

TEST_F (LatencyAlignmentTest, ARetryForARowThatIsGoneDoesNothing)
{
    auto rack = makeRack ({0, 0});
    auto* a = addLimiter (*rack->getRackRows()[0], 1.0);

    ui.buttonDown = true;
    setLookahead (*a, 2.0);
    ASSERT_EQ (ui.pending.size(), 1u);

    // The rows are removed while a retry is queued. Running the retry afterwards must neither
    // queue another nor change the latency.
    rack->removeAllRows();
    const auto latency = rack->getLatencySamples();
    ui.buttonDown = false;
    ui.runPending();

    EXPECT_TRUE (ui.pending.empty());
    EXPECT_EQ (rack->getLatencySamples(), latency);
}

TEST_F (LatencyAlignmentTest, ARestoreIgnoresLatencyChangesAndTellsTheFrontOnce)
{
    juce::ValueTree saved{"rackProcessorSaveTree"};

    {
        // A separate rack, with a 1 ms limiter on row 0 and row 1 in its stage, produces a saved
        // state in which row 1 holds a 64-sample delay.
        LatencyTestFront other;
        Processor source (other);
        other.rack = &source;
        KestraTest::setRowFlows (source, {0, 1});
        source.prepareToPlay (sampleRate, 64);
        addLimiter (*source.getRackRows()[0], 1.0);
        ASSERT_EQ (countSampleDelays (*source.getRackRows()[1]), 1);
        source.getState (saved);
    }

    auto rack = makeRack ({0});
    const auto notificationsBefore = front.latencyNotifications;
    // Restoring into a one-row rack rebuilds two rows and keeps the saved 64-sample delay; the
    // front hears of the new latency once.
    rack->setStateInformation (saved);

    const auto rows = rack->getRackRows();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (countSampleDelays (*rows[1]), 1);
    EXPECT_EQ (delayOf (*rows[1]->getModuleNodes().getLast()), 64);
    EXPECT_EQ (rack->getLatencySamples(), 64);
    EXPECT_EQ (front.getLatencySamples(), 64);
    EXPECT_EQ (front.latencyNotifications - notificationsBefore, 1);
}

TEST_F (LatencyAlignmentTest, AnUnpreparedRackAlignsNothing)
{
    // prepareToPlay is never called, so adding the limiter leaves row 1 without a delay and the
    // rack at 0.
    Processor rack (front);
    front.rack = &rack;
    KestraTest::setRowFlows (rack, {0, 1});
    addLimiter (*rack.getRackRows()[0], 1.0);

    EXPECT_EQ (countSampleDelays (*rack.getRackRows()[1]), 0);
    EXPECT_EQ (rack.getLatencySamples(), 0);
}

TEST_F (LatencyAlignmentTest, StagesFollowTheRowOrderAlsoForARowInsertedAtTheFront)
{
    auto rack = makeRack ({0, 0});
    // addRow (0) inserts a row at the front, so the two existing rows move to indices 1 and 2.
    rack->addRow (0);
    const auto rows = rack->getRackRows();

    // The rows in order: the new one (flow 0), then the first restored row, made parallel to it.
    juce::ValueTree fxNodes{"FxNodes"};
    // Restoring row 1 with ConnectionFlow 1 puts it in a stage with the new row 0, while row 2
    // stays serial.
    fxNodes.setProperty ("ConnectionFlow", 1, nullptr);
    juce::ValueTree rowNode{"RackNode"};
    rowNode.appendChild (fxNodes, nullptr);
    rows[1]->setStateInformation (rowNode);

    addLimiter (*rows[0], 1.0);

    // Row 0's 64 samples are matched on row 1 only; row 2 is serial and gets no delay.
    ASSERT_EQ (countSampleDelays (*rows[1]), 1);
    EXPECT_EQ (delayOf (*rows[1]->getModuleNodes().getLast()), 64);
    EXPECT_EQ (countSampleDelays (*rows[2]), 0);
    EXPECT_EQ (rack->getLatencySamples(), 64);
}
