/*
 * Stress-tests one HaldrinProcessor from four threads at once: an audio thread renders seeded
 * noise blocks, a mixer thread polls the VST3 gain-reduction interface, a host thread restores two
 * saved states in turn, and the main thread only pumps messages. The threads share the processor
 * and a set of atomic counters that are checked only after every worker thread is joined. The
 * order matters: both states are captured before prepareToPlay and before any thread starts, and
 * `running` is cleared only after the restores and the messages they post have been handled.
 */
#include "PluginTestSupport.h"
#include "parameters/MacroParameter.h"
#include "plugin/HaldrinProcessor.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Tessavon::HaldrinProcessor;

/** The processor's state with macro `number` at the normalised `value`. */
juce::MemoryBlock stateWithMacro (HaldrinProcessor& processor, int number, float value)
{
    // The macro keeps this value on the processor afterwards, so after both captures the live
    // macro sits at 0.7.
    KestraTest::findMacro (processor, number)->setValueNotifyingHost (value);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

// A host restores states on its own thread while the audio thread renders and a mixer thread
// polls the gain-reduction report; the message thread only runs its loop.
TEST (HaldrinProcessorThreads, HostThreadRestoresWhileBlocksRenderAndTheReductionIsPolled)
{
    HaldrinProcessor processor;
    constexpr int threshold = 12;
    const auto* macro = KestraTest::findMacro (processor, threshold);
    ASSERT_NE (macro, nullptr);

    const juce::MemoryBlock states[] = {stateWithMacro (processor, threshold, 0.2f),
                                        stateWithMacro (processor, threshold, 0.7f)};
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> restoring{true}, running{true};
    // These count, in order, non-finite output samples, gain-reduction readings outside [-100, 0]
    // dB, and polls where the interface could not be obtained.
    std::atomic<int> blocks{0}, polls{0}, unfinite{0}, outOfRange{0}, missing{0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            // The fixed seed gives the same input on every run; samples fall within [-0.5, 0.5).
            juce::Random random (21);

            while (running)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                processor.processBlock (buffer, midi);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        unfinite += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;

                ++blocks;
            }
        });

    std::thread mixer (
        [&]
        {
            while (running)
            {
                void* obj = nullptr;
                auto* extensions = processor.getVST3ClientExtensions();

                if (extensions == nullptr
                    || extensions->queryIEditController (
                           reinterpret_cast<const char*> (KestraTest::gainReductionInterfaceId), &obj)
                           != Steinberg::kResultOk
                    || obj == nullptr)
                {
                    ++missing;
                    // Failed queries skip `++polls`, so `polls` counts only readings that were
                    // checked.
                    continue;
                }

                const auto decibels = static_cast<Presonus::IGainReductionInfo*> (obj)->getGainReductionValueInDb();
                outOfRange += decibels >= -100.0 && decibels <= 0.0 ? 0 : 1;
                ++polls;
            }
        });

    std::thread host (
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                const auto& state = states[i % 2];
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }

            restoring = false;
        });

    // The host thread can finish only if the message loop runs, so the main thread pumps it for up
    // to 60 s.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !restoring.load(); }, 60000));
    host.join();

    // The rack's part of each restore runs on the message thread; let the last ones through
    // while the blocks still render.
    EXPECT_TRUE (KestraTest::flushMessages());
    const auto renderedBefore = blocks.load();
    // Requires more than 4 further blocks within 10 s, which shows the audio thread still makes
    // progress after the final restore.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocks.load() > renderedBefore + 4; }, 10000));

    // Clearing this ends both polling loops; they are joined before any counter is read, so the
    // totals are final.
    running = false;
    audio.join();
    mixer.join();

    EXPECT_GT (polls.load(), 0);
    EXPECT_EQ (missing.load(), 0);
    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_EQ (unfinite.load(), 0);
    EXPECT_NEAR (macro->getValue(), 0.7f, 1.0e-4f) << "the last state restored holds";
    processor.releaseResources();
}
