/*
 * Tests which gain-reduction parameter the rack lets the host see. The first test gives choose a
 * host flag and one primary flag per source, then checks the kind shown and the index of the
 * mirrored source. The second builds a real rack with one inserted module, restores its state
 * twice for each host flag, and counts the mirror and aggregate parameters published on the front.
 */
#include "rack/fxrack/GainReductionHostParameter.h"
#include "RackTestFront.h"
#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "parameters/GainReductionMirrorParameter.h"
#include "parameters/managers/HostKind.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

using namespace Tessavon::FxRack;

TEST (GainReductionHostParameterTest, TheHostSeesOneSourceTheAggregateOrNothing)
{
    using Shown = GainReductionHostParameter::Shown;

    struct Case
    {
        const char* name;
        bool proToolsOrStudioOne;
        std::vector<bool> primaryFlags;
        Shown shown;
        int mirrored;
    };

    // Worked cases: with the flag set and sources {false, true}, the second source is primary, so
    // index 1 is mirrored. Two sources with no primary show the aggregate. With the flag clear,
    // the host sees nothing whatever the sources. A value of -1 marks no mirrored source.
    const Case cases[] = {
        {"no source", true, {}, Shown::aggregate, -1},
        {"one source", true, {false}, Shown::mirror, 0},
        {"one primary source", true, {true}, Shown::mirror, 0},
        {"two sources, none primary", true, {false, false}, Shown::aggregate, -1},
        {"two sources, the second primary", true, {false, true}, Shown::mirror, 1},
        {"another host with one source", false, {true}, Shown::nothing, -1},
        {"another host with two sources", false, {false, false}, Shown::nothing, -1},
    };

    for (const auto& c : cases)
    {
        const auto choice = GainReductionHostParameter::choose (c.proToolsOrStudioOne, c.primaryFlags);
        EXPECT_EQ (choice.shown, c.shown) << c.name;
        EXPECT_EQ (choice.mirroredSource, c.mirrored) << c.name;
    }
}

namespace
{
// The host check below is a captureless lambda, so the flag it reads lives at namespace scope; the
// loop sets it before each rack is made.
bool isProToolsOrStudioOne = false;

// Counts the front parameters that pass a test. The callers pass captureless generic lambdas,
// which convert to this function pointer.
int countFrontParameters (juce::AudioProcessor& front, bool (*test) (juce::AudioProcessorParameter*))
{
    auto count = 0;

    for (auto* parameter : front.getParameters())
        count += test (parameter) ? 1 : 0;

    return count;
}
} // namespace

TEST (GainReductionHostParameterTest, TheFirstRestoreWithASourcePublishesOnceThroughTheHostCheck)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    HostKind::setCheck ([] { return isProToolsOrStudioOne; });

    for (const bool proToolsOrStudioOne : {true, false})
    {
        isProToolsOrStudioOne = proToolsOrStudioOne;
        KestraTest::RackTestFront front;
        Processor rack (front);
        rack.getRackRows()[0]->insertFxNode ("vx_cppfx_compressor", 0);

        juce::ValueTree tree{"rackProcessorSaveTree"};
        rack.getState (tree);
        rack.setStateInformation (tree);
        // Restoring twice shows the mirror is added only once. With the flag set, exactly one
        // mirror is expected and no aggregate appears on the front, though the manager still holds
        // an aggregate parameter.
        rack.setStateInformation (tree);

        const auto mirrors = countFrontParameters (
            front, [] (auto* p) { return dynamic_cast<QZ::GainReductionMirrorParameter*> (p) != nullptr; });
        const auto aggregates = countFrontParameters (
            front, [] (auto* p) { return dynamic_cast<AggregateGainReductionParameter*> (p) != nullptr; });

        EXPECT_EQ (mirrors, proToolsOrStudioOne ? 1 : 0);
        EXPECT_EQ (aggregates, 0);
        EXPECT_NE (rack.getGainReductionParameterManager()->getAggregateParameter(), nullptr);
    }

    // Clears the check so later tests do not read this file's flag.
    HostKind::setCheck (nullptr);
}
