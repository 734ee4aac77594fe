/*
 * Tests how a row's latency listener handles latency and tail reports made off the message thread.
 * The fixture prepares a row at 48 kHz holding a node whose tail the test sets plus a limiter,
 * registers tail and latency callbacks and a listener probe, and routes UI queries to a probe.
 * Repeated reports from another thread must not allocate. A latency change reaches the row and its
 * callbacks only once messages are pumped. A tail change is applied at once on the reporting
 * thread but reaches listeners on the message thread, and while the row is loading neither report
 * changes anything.
 */
#include "rack/fxrack/LatencyListener.h"
#include "../../modules/dsp/AllocationCounter.h"
#include "LatencyTestSupport.h"
#include "RowTestSupport.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
/** A node whose tail the test sets. */
class VariableTailProcessor : public KestraTest::StandInProcessor
{
public:
    explicit VariableTailProcessor (const std::atomic<double>& tailToReport)
        : tail (tailToReport)
    {
    }
    double getTailLengthSeconds() const override { return tail.load(); }

private:
    // This refers to the row's atomic, so the row must outlive the node; the atomic lets one
    // thread change the tail while another reads it.
    const std::atomic<double>& tail;
};

/** A row without a rack that also makes "variableTail" nodes. */
class VariableTailRow : public ProcessorRow
{
public:
    explicit VariableTailRow (RowFrontContext& front)
        : ProcessorRow (front, nullptr)
    {
    }
    ~VariableTailRow() override = default;

    // Answers the extra "variableTail" type and leaves every other type to the base row.
    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId) override
    {
        if (typeId == "variableTail")
            return std::make_unique<VariableTailProcessor> (tail);

        return ProcessorRow::createFxNode (typeId);
    }

    std::atomic<double> tail{0.0};
};

/** Notes on which thread the row's listeners hear of its tail. */
struct TailProbe : public RackRowContext::Listener
{
    void tailLengthChanged (const RackRowContext&, double tailSeconds) override
    {
        lastTail = tailSeconds;
        // Records whether the call came on the message thread, which is what the tail test checks.
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        ++calls;
    }

    double lastTail = 0.0;
    bool onMessageThread = false;
    int calls = 0;
};

class LatencyListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
        row.prepareToPlay (48000.0, 64);
        // Node 0 reports the tail the test sets, and the limiter at index 1 is the node whose
        // reports the tests send.
        row.insertFxNode ("variableTail", 0);
        auto node = row.insertFxNode (ModuleTypes::limiterV2TypeId, 1);
        limiter = dynamic_cast<FxModuleProcessor*> (node->getProcessor());
        ASSERT_NE (limiter, nullptr);

        row.addTailCallback ([this] (const ProcessorRow&, double) { tailCallbackThread = std::this_thread::get_id(); });
        row.addLatencyCallback ([this] (const ProcessorRow&, int latency) { latencies.push_back (latency); });
        row.addListener (&probe);
    }

    // The probe is declared after the row and so destroyed before it; removing it here keeps the
    // row from holding a dangling listener.
    void TearDown() override { row.removeListener (&probe); }

    juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};
    KestraTest::TestFront front;
    VariableTailRow row{front};
    FxModuleProcessor* limiter = nullptr;
    TailProbe probe;
    std::thread::id tailCallbackThread;
    std::vector<int> latencies;
};
} // namespace

TEST_F (LatencyListenerTest, ALatencyReportedOffTheMessageThreadReachesTheRowOnceMessagesRun)
{
    auto& lookahead = *dynamic_cast<juce::RangedAudioParameter*> (limiter->getParameterById ("limiterV2/lookahead"));
    // 2 ms of look-ahead at 48 kHz is 96 samples. Any callback this triggers on the test thread is
    // cleared before the threaded part.
    lookahead.setValue (lookahead.convertTo0to1 (2.0f));
    latencies.clear();

    long allocations = -1;

    std::thread reporter (
        [&]
        {
            // The module refreshes its own latency; only the listener's part is counted.
            limiter->updateLatency();
            auto& listener = row.getLatencyListener();
            // The first report may allocate; only the repeat inside the counter's scope must not.
            listener.onLatencyChanged (*limiter, 96);

            const KestraTest::AllocationCounter counter;
            listener.onLatencyChanged (*limiter, 96);
            allocations = counter.getCount();
        });
    reporter.join();

    EXPECT_EQ (allocations, 0);
    // Nothing reaches the row until messages run; then the two reports arrive as a single
    // 96-sample callback.
    EXPECT_TRUE (latencies.empty());
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !latencies.empty(); }, 10000));
    EXPECT_TRUE (KestraTest::flushMessages());

    EXPECT_EQ (latencies, std::vector<int> ({96}));
    EXPECT_EQ (row.getLatencySamples(), 96);
}

// A node's latency changed by a host's automation on its audio thread reaches the row, and a
// longer dry delay line for it is made, on the message thread.
TEST_F (LatencyListenerTest, AHostsLatencyChangeOnTheAudioThreadReachesTheRowOnTheMessageThread)
{
    auto* delayNode =
        dynamic_cast<FxModuleProcessor*> (row.insertFxNode (ModuleTypes::sampleDelayTypeId, 2)->getProcessor());
    ASSERT_NE (delayNode, nullptr);
    auto& delay = *dynamic_cast<juce::RangedAudioParameter*> (delayNode->getParameterById ("delaySamples"));
    // 30000 samples is longer than the bypass mixer's current dry delay line, which the assertion
    // below confirms.
    constexpr int newLatency = 30000;
    const auto shortLine = delayNode->getBypassMixer().getMaximumDelaySamples();
    ASSERT_LT (shortLine, newLatency);
    ASSERT_TRUE (KestraTest::flushMessages());
    const auto rowLatencyBefore = row.getLatencySamples();
    latencies.clear();

    std::thread audio ([&] { delay.setValueNotifyingHost (delay.convertTo0to1 ((float) newLatency)); });
    audio.join();

    // Right after the change on the other thread, the module reports 30000 samples, but the dry
    // line and the row's callbacks are untouched.
    EXPECT_EQ (delayNode->getAudioProcessor().getLatencySamples(), newLatency);
    EXPECT_EQ (delayNode->getBypassMixer().getMaximumDelaySamples(), shortLine);
    EXPECT_TRUE (latencies.empty());

    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !latencies.empty(); }, 2000));
    EXPECT_EQ (row.getLatencySamples(), rowLatencyBefore + newLatency);

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    // The dry line is read back after a processed block, by which point it must hold 30000
    // samples.
    row.processBlock (block, midi);
    EXPECT_EQ (delayNode->getBypassMixer().getMaximumDelaySamples(), newLatency);
}

TEST_F (LatencyListenerTest, ATailChangeRunsOnTheReportingThreadAndListenersHearOfItOnTheMessageThread)
{
    long allocations = -1;
    std::thread::id reporterThread;

    std::thread reporter (
        [&]
        {
            reporterThread = std::this_thread::get_id();
            auto& listener = row.getLatencyListener();
            row.tail = 0.125;
            // The value passed in is 0.0, yet the row's tail comes out as 0.25, the variable
            // node's own tail, so the row's tail is taken from its nodes and not from this
            // argument.
            listener.onTailLengthChanged (*limiter, 0.0);

            const KestraTest::AllocationCounter counter;
            row.tail = 0.25;
            listener.onTailLengthChanged (*limiter, 0.0);
            allocations = counter.getCount();
        });
    reporter.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_DOUBLE_EQ (row.getTailLengthSeconds(), 0.25);
    // The tail callback ran on the reporter thread, while the listener probe has not yet been
    // called.
    EXPECT_EQ (tailCallbackThread, reporterThread);
    EXPECT_EQ (probe.calls, 0);

    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return probe.calls > 0; }, 2000));
    // After pumping, the probe heard 0.25 on the message thread.
    EXPECT_TRUE (probe.onMessageThread);
    EXPECT_DOUBLE_EQ (probe.lastTail, 0.25);
}

TEST_F (LatencyListenerTest, NothingRunsWhileTheRowRestores)
{
    // Exposes the protected setLoading and inherits the row's constructor.
    struct LoadingRow : public VariableTailRow
    {
        using ProcessorRow::setLoading;
        using VariableTailRow::VariableTailRow;
    };

    LoadingRow loadingRow (front);
    loadingRow.prepareToPlay (48000.0, 64);
    loadingRow.insertFxNode ("variableTail", 0);
    auto node = loadingRow.insertFxNode (ModuleTypes::limiterV2TypeId, 0);
    auto* module = dynamic_cast<FxModuleProcessor*> (node->getProcessor());
    const auto latencyBefore = loadingRow.getLatencySamples();

    loadingRow.setLoading (true);
    auto& lookahead = *dynamic_cast<juce::RangedAudioParameter*> (module->getParameterById ("limiterV2/lookahead"));
    // A 5 ms look-ahead change and a 1 s tail are both reported while loading, and the row's
    // latency and 0.0 tail must stay as they were.
    lookahead.setValueNotifyingHost (lookahead.convertTo0to1 (5.0f));
    loadingRow.tail = 1.0;
    loadingRow.getLatencyListener().onTailLengthChanged (*module, 0.0);

    EXPECT_EQ (loadingRow.getLatencySamples(), latencyBefore);
    EXPECT_DOUBLE_EQ (loadingRow.getTailLengthSeconds(), 0.0);
    // Loading is switched off again before the row is destroyed.
    loadingRow.setLoading (false);
}
