/*
 * Races CanvasState's design loading on one thread against work on the test thread: registry
 * changes, prepareToPlay, asset and font lookups, revealed properties and built-in asset creation.
 * Under a thread sanitizer, any unsynchronised shared access between these calls would then be
 * reported. Source is a minimal plot source whose prepare only stores its arguments in atomics,
 * because prepare runs while the design is being loaded.
 */
#include "canvas/state/BuiltInAssets.h"
#include "support/MessagePump.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Tessavon::Pellomir::CanvasState;

struct Source : public Mavrel::MagicPlotSource
{
    void pushSamples (const juce::AudioBuffer<float>&) override {}
    void createPlotPaths (juce::Path&, juce::Path&, juce::Rectangle<float>) override {}
    void prepare (double rate, int block) override
    {
        lastRate.store (rate);
        lastBlock.store (block);
    }

    std::atomic<double> lastRate{0.0};
    std::atomic<int> lastBlock{0};
};

// Run under the thread sanitizer: design loads on one thread while another changes the registry,
// looks up assets and prepares.
TEST (CanvasStateThreads, DesignLoadsRaceWithRegistryStoreAndPrepare)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    const auto picture = KestraTest::rectangleSvg (20, 10);
    const auto key = CanvasState::assetDigest (picture.getData(), picture.getSize());

    // The Assets child holds the picture under its own digest as key, with its bytes in Data and a
    // Name.
    juce::ValueTree assets ("Assets");
    assets.appendChild (juce::ValueTree (key).setProperty ("Data", picture, nullptr).setProperty ("Name", "p", nullptr),
                        nullptr);
    juce::ValueTree design ("CanvasState");
    design.appendChild (juce::ValueTree ("magic"), nullptr);
    design.appendChild (assets, nullptr);

    std::atomic<bool> loading{true};

    std::thread loader (
        [&]
        {
            // Loads the design 20 times, switching the second option flag each time, so both load
            // paths run during the race.
            for (int i = 0; i < 20; ++i)
                state.loadDesignState (design.createCopy(), {true, i % 2 == 0});

            loading.store (false);
        });

    int round = 0;

    // Keeps working until the loader is done, and always for at least 20 rounds even if the loader
    // finishes first.
    while (loading.load() || round < 20)
    {
        // Cycles through three ids so that emplacing and removing also hit names used in earlier
        // rounds.
        const juce::Identifier id ("source" + juce::String (round % 3));
        state.emplaceObject<Source> (id);
        state.prepareToPlay (44100.0 + round, 64);
        (void) state.getAsset (key, false);
        (void) state.getFontAsset();
        (void) state.getRevealedProperties();
        (void) Tessavon::Pellomir::BuiltInAssets::createAsset (state, "Button_Default_On_Normal_svg", 0);
        state.removeObject (id);
        ++round;
    }

    loader.join();
    ASSERT_TRUE (KestraTest::flushMessages());
    // After all loads, the picture from the design's Assets child must be in the store.
    EXPECT_NE (state.getAsset (key, false), nullptr);
}
} // namespace
