/*
 * Tests the plot source's listener list, pushes, prepares and deletion notices, alone and through
 * DspSourceRegistrar and MagicGUIState. Tap is a listener that counts what reaches it. Tap and
 * LoggingChecker can share one log, so a test can compare the order in which listeners and
 * checkers hear of a source going. The threaded tests stop their loops through an atomic flag and
 * join every thread before asserting.
 */
#include "canvas/state/DspSourceRegistrar.h"
#include "canvas/state/QuenbryPlotSource.h"
#include "design/state/MagicGUIState.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/sidechain/SendPlotSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace PlotSourceTests
{
namespace
{
using Tessavon::Pellomir::DspSource;
using Tessavon::Pellomir::DspSourceRegistrar;
using Tessavon::Pellomir::QuenbryPlotSource;

/** Counts the blocks, prepares and endings it hears; appends "plot" to a log when its source goes. */
struct Tap : public QuenbryPlotSource::Listener
{
    // Counts the block and keeps its first sample of channel 0, which lets a test tell which push
    // arrived.
    void receiveBlock (QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        ++blocks;
        last = block.getSample (0, 0);
    }

    // Records the block size. With pushWhilePreparing set, it pushes its own one-sample buffer
    // from inside this callback, which the first test expects to be dropped rather than delivered.
    void prepare (QuenbryPlotSource& source, double, int blockSize) override
    {
        ++prepares;
        preparedSize = blockSize;

        if (pushWhilePreparing)
            source.pushBlock (oneSample);
    }

    // Logs only when a test has given it a log.
    void plotSourceDeleted (QuenbryPlotSource&) override
    {
        if (log != nullptr)
            log->add ("plot");
    }

    // Atomic because the racing test reads it on the main thread while another thread pushes.
    std::atomic<int> blocks{0};
    int prepares = 0, preparedSize = 0;
    double last = 0.0;
    bool pushWhilePreparing = false;
    juce::StringArray* log = nullptr;
    // Members are initialised in declaration order, so value and channel exist before oneSample.
    // oneSample refers to value through channel instead of owning its own memory: a 1-channel,
    // 1-sample buffer reading 0.5.
    double value = 0.5;
    double* channel[1] = {&value};
    juce::AudioBuffer<double> oneSample{channel, 1, 1};
};

/** A checker that appends "dsp" to a log for every source that goes. */
struct LoggingChecker : public DspSource::DeletionChecker
{
    // Keeps a reference, so the log must outlive the checker.
    explicit LoggingChecker (juce::StringArray& logToUse)
        : log (logToUse)
    {
    }

    void dspSourceDeleted (DspSource*) override { log.add ("dsp"); }

    juce::StringArray& log;
};

// Fills every sample of every channel with the value; 2 channels of 64 samples unless told
// otherwise.
juce::AudioBuffer<double> blockOf (double value, int numChannels = 2, int numSamples = 64)
{
    juce::AudioBuffer<double> block (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, numSamples);

    return block;
}

//==============================================================================
TEST (PlotSource, APushWhileTheListenerLockIsTakenIsDroppedAndTheNextArrives)
{
    QuenbryPlotSource source;
    Tap tap;
    tap.pushWhilePreparing = true;
    source.addListener (&tap);

    // A prepare holds the listener lock, as adding and removing listeners do.
    source.prepare (48000.0, 256);
    // The push made inside prepare did not arrive: blocks is still 0.
    EXPECT_EQ (tap.prepares, 1);
    EXPECT_EQ (tap.blocks, 0);

    // The next push from outside a callback is delivered in full.
    source.pushBlock (blockOf (0.25));
    EXPECT_EQ (tap.blocks, 1);
    EXPECT_DOUBLE_EQ (tap.last, 0.25);
    // Prepare also stores the rate and block size that the getters report.
    EXPECT_EQ (source.getSampleRate(), 48000.0);
    EXPECT_EQ (source.getBlockSize(), 256);
}

TEST (PlotSource, PushesRacingAListenerBeingAddedNeverFailAndTheNextPushArrives)
{
    QuenbryPlotSource source;
    Tap resident, added;
    source.addListener (&resident);
    const auto block = blockOf (0.5);
    std::atomic<bool> pushing{true};

    // Pushes without pause until the flag clears, so pushes overlap the adds and removes below.
    std::thread audio (
        [&]
        {
            while (pushing.load())
                source.pushBlock (block);
        });

    for (int i = 0; i < 2000; ++i)
    {
        source.addListener (&added);
        source.removeListener (&added);
    }

    // Stops and joins first, so the push below is the only one left to count.
    pushing.store (false);
    audio.join();

    source.addListener (&added);
    const auto before = added.blocks.load();
    source.pushBlock (block);
    // The listener added last receives exactly one more block.
    EXPECT_EQ (added.blocks.load(), before + 1);
    EXPECT_GT (resident.blocks.load(), 0);
}

TEST (PlotSource, AListenerIsListedOnceAndRemovingAnAbsentOneChangesNothing)
{
    QuenbryPlotSource source;
    Tap first, second, absent;
    source.addListener (&first);
    // A second add of the same listener does not list it twice: it gets 1 block per push, not 2.
    source.addListener (&first);
    source.addListener (&second);
    // Removing a listener that was never added leaves the others in place.
    source.removeListener (&absent);

    source.pushBlock (blockOf (1.0));
    EXPECT_EQ (first.blocks, 1);
    EXPECT_EQ (second.blocks, 1);

    source.removeListener (&first);
    source.pushBlock (blockOf (1.0));
    EXPECT_EQ (first.blocks, 1);
    EXPECT_EQ (second.blocks, 2);

    // Nothing to call is no failure either.
    QuenbryPlotSource alone;
    // A push with no listeners must simply return.
    alone.pushBlock (blockOf (1.0));
}

TEST (PlotSource, APushNeitherCopiesNorAllocates)
{
    QuenbryPlotSource source;
    Tap tap;
    source.addListener (&tap);
    const auto block = blockOf (0.75, 2, 512);

    // Created after the buffer and listener are set up, so the setup lies outside the count and
    // only the push is measured.
    const KestraTest::AllocationCounter counter;
    source.pushBlock (block);
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_EQ (tap.blocks, 1);
}

TEST (PlotSource, DestructionTellsListenersThenCheckersOnceEachAndEmptiesWeakReferences)
{
    juce::StringArray log;
    Tap first, second;
    first.log = second.log = &log;
    LoggingChecker checker (log);

    auto source = std::make_unique<QuenbryPlotSource>();
    source->addListener (&first);
    source->addListener (&second);
    source->addDeletionChecker (&checker);
    // The same checker is added twice but is expected to be told once.
    source->addDeletionChecker (&checker);

    const juce::WeakReference<QuenbryPlotSource> weak (source.get());
    const juce::WeakReference<Mavrel::MagicPlotSource> framework (source.get());
    // The expected log is "plot", "plot", "dsp": both listeners first, then the checker once. Weak
    // references through both the concrete type and its framework base become empty.
    source.reset();

    EXPECT_EQ (log, juce::StringArray ({"plot", "plot", "dsp"}));
    EXPECT_EQ (weak.get(), nullptr);
    EXPECT_EQ (framework.get(), nullptr);

    // The registry lets the source tell them before it tears the source down; still once each.
    log.clear();
    // Same rules when the registry owns the source and removeObject ends it: one "plot", then one
    // "dsp".
    Mavrel::MagicGUIState state;
    auto* owned = state.emplaceObject<QuenbryPlotSource> ("Owned");
    owned->addListener (&first);
    owned->addDeletionChecker (&checker);
    const juce::WeakReference<QuenbryPlotSource> weakOwned (owned);
    state.removeObject ("Owned");

    EXPECT_EQ (log, juce::StringArray ({"plot", "dsp"}));
    EXPECT_EQ (weakOwned.get(), nullptr);
}

TEST (PlotSource, AFreshSourceHasNoNameUntilACheckerGivesItOne)
{
    QuenbryPlotSource source;
    // A fresh source has an empty name, rate 0, block size 0, is active and has no background job.
    EXPECT_EQ (source.getName(), juce::String());
    EXPECT_EQ (source.getSampleRate(), 0.0);
    EXPECT_EQ (source.getBlockSize(), 0);
    EXPECT_TRUE (source.isActive());
    EXPECT_EQ (source.getBackgroundJob(), nullptr);

    DspSourceRegistrar registrar;
    registrar.setSourceName ("Compressor (Row 1, Slot 2)");
    // The name set before the source was attached is passed on at attachment.
    registrar.setDspSource (&source);
    EXPECT_EQ (source.getName(), "Compressor (Row 1, Slot 2)");

    registrar.setSourceName ("Renamed");
    // A later rename reaches the source only after refreshSourceName.
    registrar.refreshSourceName();
    EXPECT_EQ (source.getName(), "Renamed");
}

TEST (PlotSource, AGainReductionSourceHasOneChannelAndASendTwo)
{
    // Built with nullptr; only the channel counts, 1 and 2, are checked.
    const Tessavon::FxRack::GainReductionPlotSource gainReduction (nullptr);
    const Tessavon::FxRack::SendPlotSource send;
    EXPECT_EQ (gainReduction.getNumChannels(), 1);
    EXPECT_EQ (send.getNumChannels(), 2);
}

TEST (PlotSource, ARegistrarFeedsAndPreparesItsSourceAndForgetsItWhenItGoes)
{
    auto source = std::make_unique<QuenbryPlotSource>();
    Tap tap;
    source->addListener (&tap);
    DspSourceRegistrar registrar;
    registrar.setDspSource (source.get());

    // The value arrives as a block whose first sample is 0.125, and the prepare reaches the
    // listener with size 128.
    registrar.pushValue (0.125);
    registrar.prepare (44100.0, 128);
    EXPECT_EQ (tap.blocks, 1);
    EXPECT_DOUBLE_EQ (tap.last, 0.125);
    EXPECT_EQ (tap.preparedSize, 128);

    source.reset();
    // Deleting the source clears the registrar's pointer. Later pushes and prepares go nowhere, so
    // blocks stays 1.
    EXPECT_EQ (registrar.getDspSource(), nullptr);
    registrar.pushValue (1.0);
    registrar.prepare (44100.0, 64);
    EXPECT_EQ (tap.blocks, 1);
}

// Run under the thread sanitizer: the audio thread pushes through a registrar while another
// thread attaches it to the registry's source (under the registry lock) and detaches it (without),
// and a third publishes and removes that source with a listener on it.
TEST (PlotSource, PushesAttachmentsAndRegistryRemovalsOnThreeThreadsEndClean)
{
    Mavrel::MagicGUIState state;
    const juce::Identifier id ("Shared");
    DspSourceRegistrar registrar;
    registrar.setSourceName ("Shared");
    Tap tap;
    std::atomic<bool> running{true};

    std::thread audio (
        [&]
        {
            while (running.load())
                registrar.pushValue (0.5);
        });

    std::thread attacher (
        [&]
        {
            for (int i = 0; running.load(); ++i)
            {
                // Even rounds look the source up and attach it under the registry lock. Odd rounds
                // detach it without the lock.
                if (i % 2 == 0)
                {
                    const juce::ScopedLock registry (state.getRegistryLock());
                    registrar.setDspSource (state.findObject<QuenbryPlotSource> (id));
                }
                else
                {
                    registrar.setDspSource (nullptr);
                }
            }
        });

    for (int i = 0; i < 3000; ++i)
    {
        {
            const juce::ScopedLock registry (state.getRegistryLock());

            // Emplacing and adding the listener happen under the lock, so the attacher can't find
            // the source before its listener is on it.
            if (auto* source = state.emplaceObject<QuenbryPlotSource> (id))
                source->addListener (&tap);
        }

        state.removeObject (id);
    }

    running.store (false);
    audio.join();
    attacher.join();

    // Every source made was removed and joined past, so the registrar is expected to hold none.
    EXPECT_EQ (registrar.getDspSource(), nullptr);
}
} // namespace
} // namespace PlotSourceTests
