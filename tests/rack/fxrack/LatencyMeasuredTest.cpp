/*
 * Checks that the latency the rack reports matches the delay that can actually be measured in its
 * output. The helpers push 64-sample blocks through a Processor. measurePeakLag finds where the
 * echo of one impulse lands, settle runs silent blocks, and measurePhaseDelay compares the phase
 * of a sine going in and coming out. Each test builds rows through the KestraTest helpers, flushes
 * posted messages and settles the rack before it compares rack.getLatencySamples(), the front's
 * copy and the measured lag. The oversampling updater thread is kept from starting on its own, so
 * a test that needs it runs its passes by hand.
 */
#include "LatencyTestSupport.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/CppOversamplingSwitcher.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace LatencyMeasuredTests
{
using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
// Every helper renders whole blocks of this size, so any requested length is covered in steps of
// 64 samples.
constexpr int blockSize = 64;

/** The lag of the largest output sample after a quiet impulse, channel 0. */
int measurePeakLag (Processor& rack, int length)
{
    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;
    // Stays -1 only if no output sample on channel 0 is ever non-zero, for example when the rack
    // is silent.
    auto peakLag = -1;
    auto peak = 0.0;

    for (int start = 0; start < length; start += blockSize)
    {
        // processBlock works in place, so the buffer must be cleared before each block or the last
        // output would be fed back in.
        block.clear();

        // Only the first sample of the first block carries the impulse (0.1 on both channels);
        // everything after it is silence, so the largest output is the delayed impulse.
        if (start == 0)
        {
            block.setSample (0, 0, 0.1);
            block.setSample (1, 0, 0.1);
        }

        rack.processBlock (block, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            // A new peak must beat the old one by more than 0.01%, so near-equal later samples
            // such as ringing do not move the lag and the earliest of them wins; while peak is 0
            // any non-zero sample qualifies.
            if (const auto magnitude = std::abs (block.getSample (0, i)); magnitude > peak * 1.0001)
            {
                peak = magnitude;
                peakLag = start + i;
            }
        }
    }

    return peakLag;
}

/** Runs silent blocks so that ramps and crossfades settle. */
void settle (Processor& rack, int blocks)
{
    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < blocks; ++i)
    {
        block.clear();
        rack.processBlock (block, midi);
    }
}
/** The delay of channel 0 through the rack in samples, from the phase of a quiet 50 Hz sine over
    its last ten cycles. */
double measurePhaseDelay (Processor& rack, double sampleRate)
{
    // Radians per sample of a 50 Hz tone; at 48 kHz one cycle is 960 samples and omega is about
    // 0.00654.
    const auto omega = juce::MathConstants<double>::twoPi * 50.0 / sampleRate;
    // At 48 kHz total is 33600 samples (525 blocks) and window is 9600 samples, ten 960-sample
    // cycles. The earlier part lets ramps and alignment settle before anything is summed.
    const auto total = (int) (sampleRate * 0.7);
    const auto window = (int) (sampleRate / 5.0);
    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;
    double inSin = 0.0, inCos = 0.0, outSin = 0.0, outCos = 0.0;

    for (int start = 0; start < total; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, 0.01 * std::sin (omega * (start + i)));

        rack.processBlock (block, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            // Only samples in the final window enter the correlations; n starts at total minus
            // window and has no upper bound, so a last partial block is included too.
            if (const auto n = start + i; n >= total - window)
            {
                const auto in = 0.01 * std::sin (omega * n);
                inSin += in * std::sin (omega * n);
                inCos += in * std::cos (omega * n);
                outSin += block.getSample (0, i) * std::sin (omega * n);
                outCos += block.getSample (0, i) * std::cos (omega * n);
            }
        }
    }

    // The sums project input and output onto sin and cos. The input's cos sum is near zero, so its
    // angle is about 0. An output delayed by d samples gives outSin proportional to cos(omega*d)
    // and outCos to -sin(omega*d), so its angle is -omega*d and the difference is omega*d. For 48
    // samples at 48 kHz that is about 0.314 rad.
    auto difference = std::atan2 (inCos, inSin) - std::atan2 (outCos, outSin);

    // Keeps the phase non-negative so a lag reads as positive; a delay longer than one cycle (960
    // samples at 48 kHz) would wrap around and read short.
    while (difference < 0.0)
        difference += juce::MathConstants<double>::twoPi;

    return difference / omega;
}
/** Prepares the rack as a parallel stage of a row with a limiter (1 ms look-ahead) and a row
    with a gain; gives the limiter. */
FxModuleProcessor* prepareLimiterBesideAGain (Processor& rack)
{
    // Flow 1 on the second row makes it join a parallel stage beside the first. The rack is
    // prepared before any module is inserted, so both inserts happen on a prepared rack.
    KestraTest::setRowFlows (rack, {0, 1});
    rack.prepareToPlay (48000.0, blockSize);
    const auto rows = rack.getRackRows();
    // At 48 kHz, 1 ms of look-ahead is 48 samples, which the gain row has to be aligned to.
    auto* limiter = KestraTest::addLimiter (*rows[0], 1.0);
    rows[1]->insertFxNode (ModuleTypes::gainTypeId, 0);
    return limiter;
}
} // namespace

TEST (LatencyMeasuredTest, TheRacksReportedLatencyIsTheDelayOfItsImpulseResponse)
{
    // Must be set before the rack exists, so that no updater thread runs on its own during these
    // tests.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    const juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    // For as long as this scope lasts, the latency listener asks the probe for the mouse-button
    // state and its delayed calls, instead of the real UI.
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};

    struct Case
    {
        const char* name;
        std::vector<int> flows;
        std::vector<double> lookaheads; // per row, milliseconds; < 0 for a gain module instead
    };

    // The cases set no expected number; each one only requires that the report is positive, that
    // the front agrees with it and that the impulse arrives exactly that many samples late.
    const Case cases[] = {
        {"serial rows", {0, 0}, {1.0, 0.5}},
        {"a stage of two rows of different latency", {0, 1}, {1.0, -1.0}},
        {"two stages", {0, 1, 0, 1}, {0.5, 2.0, -1.0, 1.0}},
    };

    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");
            KestraTest::LatencyTestFront front;
            // front.rack is set after the rack is built, because rackLatencyChanged reads the rack
            // through that pointer and does nothing while it is null.
            Processor rack (front);
            front.rack = &rack;
            KestraTest::setRowFlows (rack, c.flows);
            rack.prepareToPlay (rate, blockSize);
            const auto rows = rack.getRackRows();

            for (size_t r = 0; r < c.lookaheads.size(); ++r)
            {
                if (c.lookaheads[r] >= 0.0)
                    KestraTest::addLimiter (*rows[(int) r], c.lookaheads[r]);
                else
                    rows[(int) r]->insertFxNode (ModuleTypes::gainTypeId, 0);
            }

            // Latency updates posted while modules were inserted must run before the report is
            // read.
            ASSERT_TRUE (KestraTest::flushMessages());
            // 200 blocks, 12800 samples of silence, so that ramps and crossfades finish and the
            // measurement starts from silence.
            settle (rack, 200);
            const auto reported = rack.getLatencySamples();
            EXPECT_GT (reported, 0);
            EXPECT_EQ (front.getLatencySamples(), reported);
            // 8192 samples is far longer than the largest look-ahead here, 2 ms, which is 192
            // samples at 96 kHz.
            EXPECT_EQ (measurePeakLag (rack, 8192), reported);
        }
    }
}

TEST (LatencyMeasuredTest, ALookaheadMovedWhilePlayingIsReportedAsItIsHeard)
{
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    const juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};
    KestraTest::LatencyTestFront front;
    Processor rack (front);
    front.rack = &rack;
    auto* limiter = prepareLimiterBesideAGain (rack);
    settle (rack, 200);
    // The 1 ms look-ahead at 48 kHz is 48 samples, and the gain row must already be aligned to it
    // before the look-ahead moves.
    ASSERT_EQ (measurePeakLag (rack, 4096), 48);

    for (const auto lookahead : {3.0, 0.5, 2.0})
    {
        KestraTest::setLookahead (*limiter, lookahead);
        // Gives the new look-ahead 400 blocks to take effect on the audio path and in the report
        // before anything is measured.
        settle (rack, 400);
        const auto reported = rack.getLatencySamples();
        // For example, 0.5 ms gives 24 samples and 3 ms gives 144.
        EXPECT_EQ (reported, juce::roundToInt (lookahead * 48.0));
        EXPECT_EQ (front.getLatencySamples(), reported);
        EXPECT_EQ (measurePeakLag (rack, 8192), reported) << lookahead;
    }
}

TEST (LatencyMeasuredTest, AnOversampledModuleInAParallelStageIsReportedAndAlignedAsItIsHeard)
{
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    const juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};

    for (const auto stages : {1, 4})
    {
        for (const auto filter : {0, 1})
        {
            // The trace shows the oversampling factor: 1 stage is 2x and 4 stages are 16x.
            SCOPED_TRACE (juce::String (1 << stages) + "x, filter " + juce::String (filter));
            KestraTest::LatencyTestFront front;
            Processor rack (front);
            front.rack = &rack;
            auto* limiter = prepareLimiterBesideAGain (rack);
            ASSERT_NE (limiter, nullptr);
            const auto rows = rack.getRackRows();
            auto* switcher = dynamic_cast<CppFxModuleProcessor&> (*limiter).getOversamplingSwitcher();
            ASSERT_NE (switcher, nullptr);
            switcher->setFilterType (filter);
            // Oversampling on the limiter has to be enabled, as well as the rack-wide stage count
            // set below.
            limiter->getParameterById ("enable_oversampling")->setValueNotifyingHost (1.0f);

            auto* rackWide = rack.getOversamplingManager()->getRackParameter();
            ASSERT_NE (rackWide, nullptr);
            // The stage count is turned into the parameter's normalized 0 to 1 value through its
            // own range.
            rackWide->setValueNotifyingHost (rackWide->convertTo0to1 ((float) stages));

            // The updater builds the switch, the blocks take it over, the next pass reports it.
            const auto updater = QZ::OversamplingSwitcher::UpdaterThread::findExisting();
            ASSERT_NE (updater, nullptr);

            for (int pass = 0; pass < 3; ++pass)
            {
                updater->runPass();
                settle (rack, 100);
                ASSERT_TRUE (KestraTest::flushMessages());
            }

            const auto reported = rack.getLatencySamples();
            const auto limiterLatency = limiter->getAudioProcessor().getLatencySamples();
            // The oversampling filters add latency on top of the 48 samples of look-ahead.
            EXPECT_GT (limiterLatency, 48);
            EXPECT_EQ (reported, limiterLatency);
            EXPECT_EQ (front.getLatencySamples(), reported);
            // The gain row gets exactly one sample-delay node, which makes up the difference to
            // the limiter row.
            EXPECT_EQ (KestraTest::countSampleDelays (*rows[1]), 1);
            // A sine's phase is compared here instead of an impulse peak, and the result must lie
            // within a quarter sample of the whole-sample report.
            EXPECT_NEAR (measurePhaseDelay (rack, 48000.0), (double) reported, 0.25);
        }
    }
}
} // namespace LatencyMeasuredTests
