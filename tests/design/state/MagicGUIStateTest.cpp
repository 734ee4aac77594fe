/*
 * Tests for MagicGUIState's object registry. Objects built with emplaceObject are owned and
 * deleted by the state; referenced objects are only looked up. Ids already in use are refused, and
 * lookups check the stored type. Plot sources are prepared with the last prepareToPlay values, and
 * the visualiser thread runs only once a source offers a background job.
 */
#include "design/state/MagicGUIState.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::MagicGUIState;

// A background job that counts its calls. The count is atomic because the visualiser thread makes
// the calls. Returning 5 asks the thread to wait 5 milliseconds before the next slice.
struct Job : public juce::TimeSliceClient
{
    std::atomic<int> calls{0};
    int useTimeSlice() override
    {
        ++calls;
        return 5;
    }
};

/** Records what it is prepared with and how it goes away. */
struct Source : public Mavrel::MagicPlotSource
{
    // Both pointers are optional: with null, no destruction is counted and no job is offered.
    explicit Source (int* destroyed = nullptr, juce::TimeSliceClient* backgroundJob = nullptr)
        : destroyedCount (destroyed)
        , job (backgroundJob)
    {
    }
    ~Source() override
    {
        if (destroyedCount != nullptr)
            ++*destroyedCount;
    }

    void pushSamples (const juce::AudioBuffer<float>&) override {}
    void createPlotPaths (juce::Path&, juce::Path&, juce::Rectangle<float>) override {}
    void prepare (double rate, int block) override
    {
        preparedRate = rate;
        preparedBlock = block;
        ++prepareCalls;
    }
    juce::TimeSliceClient* getBackgroundJob() override { return job; }

    int* destroyedCount;
    juce::TimeSliceClient* job;
    // The -1 values and the zero count mark a source that was never prepared.
    double preparedRate = -1.0;
    int preparedBlock = -1;
    int prepareCalls = 0;
};

struct Label
{
    juce::String text;
};

TEST (MagicGUIState, RegistryOwnsEmplacedObjectsAndRefusesTakenIds)
{
    int destroyed = 0;
    {
        MagicGUIState state;
        // Prepared before any source exists, so the stored rate and block must be applied when a
        // source is emplaced.
        state.prepareToPlay (48000.0, 256);

        auto* first = state.emplaceObject<Source> ("meter", &destroyed);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->preparedRate, 48000.0) << "a new source is prepared with the stored values";
        EXPECT_EQ (first->preparedBlock, 256);

        // The refused emplace returns null, and the unchanged destroyed count shows no Source was
        // even built.
        EXPECT_EQ (state.emplaceObject<Source> ("meter", &destroyed), nullptr);
        EXPECT_EQ (destroyed, 0) << "nothing is built for a taken id";
        EXPECT_EQ (state.findObject<Source> ("meter"), first);

        auto* label = state.emplaceObject<Label> ("label", Label{"text"});
        // Asking for the wrong type under an existing id yields null rather than a bad cast.
        EXPECT_EQ (state.findObject<Source> ("label"), nullptr);
        EXPECT_EQ (state.findObject<Label> ("label"), label);

        state.emplaceObject<Source> ("scope", &destroyed);
        // Preparing again must reach sources already in the registry.
        state.prepareToPlay (96000.0, 64);
        EXPECT_EQ (first->preparedRate, 96000.0);
        // Only the two Sources are listed as MagicPlotSource ids; "label" is left out.
        EXPECT_EQ (state.getObjectIds<Mavrel::MagicPlotSource>(), juce::StringArray ("meter", "scope"));

        state.removeObject ("meter");
        // Removing an id that was never added does nothing.
        state.removeObject ("absent");
        EXPECT_EQ (destroyed, 1);
        EXPECT_EQ (state.findObject<Source> ("meter"), nullptr);
    }
    // "scope" is still owned when the state goes, so the count reaches 1 + 1 = 2.
    EXPECT_EQ (destroyed, 2) << "the state deletes what it still owns";
}

TEST (MagicGUIState, ReferencedObjectsAreFoundButNotOwned)
{
    int destroyed = 0;
    Source outside (&destroyed);
    {
        MagicGUIState state;
        // The second add under the same id fails.
        EXPECT_TRUE (state.addReferencedObject<Mavrel::MagicPlotSource> ("outside", outside));
        EXPECT_FALSE (state.addReferencedObject<Mavrel::MagicPlotSource> ("outside", outside));
        EXPECT_EQ (state.findObject<Mavrel::MagicPlotSource> ("outside"), &outside);
        EXPECT_EQ (state.getObjectIds<Mavrel::MagicPlotSource>(), juce::StringArray ("outside"));

        // Referenced objects are prepared just as owned ones are.
        state.prepareToPlay (44100.0, 32);
        EXPECT_EQ (outside.preparedBlock, 32);
    }
    EXPECT_EQ (destroyed, 0);
}

TEST (MagicGUIState, TheVisualiserThreadStartsOnlyForABackgroundJob)
{
    Job job;
    MagicGUIState state;
    EXPECT_FALSE (state.getVisualiserThread().isThreadRunning());

    // A source without a background job does not start the thread.
    state.emplaceObject<Source> ("plain");
    EXPECT_FALSE (state.getVisualiserThread().isThreadRunning());

    state.emplaceObject<Source> ("busy", nullptr, &job);
    EXPECT_TRUE (state.getVisualiserThread().isThreadRunning());
    EXPECT_EQ (state.getVisualiserThread().getThreadName(), "Visualiser Thread");

    state.removeObject ("busy");
    // Removing the source also takes its job off the thread.
    EXPECT_EQ (state.getVisualiserThread().getNumClients(), 0);
}
} // namespace
