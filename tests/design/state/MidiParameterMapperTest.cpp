/*
 * Tests for the MIDI mapper owned by each MagicProcessorState. The mapper reads the "mappings"
 * node of the shared application settings and builds a table from controller number to parameters.
 * Invalid or unknown entries are dropped, and several parameters may share one number in the order
 * they were added. A mapper made after the mappings already exist waits for the next settings
 * change before building its table.
 */
#include "design/state/MagicProcessorState.h"
#include "tests/design/state/DesignTestProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Builds a mapping node; a void argument leaves that property out, so entries with missing fields
// can be tested.
juce::ValueTree mapping (const juce::var& cc, const juce::var& parameter)
{
    juce::ValueTree node ("mapping");

    if (!cc.isVoid())
        node.setProperty ("cc", cc, nullptr);

    if (!parameter.isVoid())
        node.setProperty ("parameter", parameter, nullptr);

    return node;
}

// Turns one table entry into parameter ids for comparison.
juce::StringArray idsOf (const std::vector<juce::RangedAudioParameter*>& parameters)
{
    juce::StringArray ids;

    for (auto* parameter : parameters)
        ids.add (parameter->getParameterID());

    return ids;
}

/** A processor that has only "gain" of the test processor's parameters. */
struct GainOnlyProcessor : public KestraTest::StubProcessor
{
    GainOnlyProcessor()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    }
};

TEST (MidiParameterMapper, BuildsTheTableFromTheSharedMappings)
{
    KestraTest::DesignTestProcessor full;
    GainOnlyProcessor partial;
    Mavrel::MagicProcessorState fullState (full);
    Mavrel::MagicProcessorState partialState (partial);
    // This is the same shared instance both states hold, so edits here reach both mappers.
    auto settings = Mavrel::ApplicationSettings::getSharedInstance();

    auto mappings = settings->settings.getOrCreateChildWithName ("mappings", nullptr);
    // Cleared first because the shared tree may still hold mappings from earlier tests.
    mappings.removeAllChildren (nullptr);
    EXPECT_TRUE (fullState.getMidiMapper().getTable().empty());

    // Of all the entries appended below, only those with cc 5 and a parameter the processor has
    // may reach a table.
    mappings.appendChild (mapping (0, "gain"), nullptr);  // cc 0
    mappings.appendChild (mapping (-4, "gain"), nullptr); // negative cc
    mappings.appendChild (mapping ({}, "gain"), nullptr); // no cc
    for (const auto cc : {-3.0e38, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        mappings.appendChild (mapping (cc, "gain"), nullptr); // read without a conversion out of int's range
    mappings.appendChild (mapping (9, {}), nullptr);          // no parameter
    mappings.appendChild (mapping (5, "mix"), nullptr);       // missing in the partial processor
    mappings.appendChild (mapping (5, "gain"), nullptr);      // second parameter of cc 5
    mappings.appendChild (mapping (7, "unknown"), nullptr);   // missing everywhere

    const auto fullTable = fullState.getMidiMapper().getTable();
    ASSERT_EQ (fullTable.size(), 1u);
    // Both cc 5 entries are kept, in the order they were appended.
    EXPECT_EQ (idsOf (fullTable.at (5)), juce::StringArray ("mix", "gain"));

    const auto partialTable = partialState.getMidiMapper().getTable();
    ASSERT_EQ (partialTable.size(), 1u);
    // The partial processor has no "mix", so its cc 5 entry holds only "gain".
    EXPECT_EQ (idsOf (partialTable.at (5)), juce::StringArray ("gain"));

    // Clears the shared mappings so later tests start empty.
    mappings.removeAllChildren (nullptr);
}

TEST (MidiParameterMapper, AMapperBuiltOverExistingMappingsStaysEmptyUntilTheNextChange)
{
    KestraTest::DesignTestProcessor processor;
    Mavrel::MagicProcessorState holder (processor);
    auto settings = Mavrel::ApplicationSettings::getSharedInstance();
    auto mappings = settings->settings.getOrCreateChildWithName ("mappings", nullptr);
    mappings.appendChild (mapping (3, "drive"), nullptr);

    Mavrel::MagicProcessorState state (processor);
    // The existing mapping is not read when the mapper is built.
    EXPECT_TRUE (state.getMidiMapper().getTable().empty());

    // A change to the settings tree, even one unrelated to the mappings, makes the mapper build
    // its table.
    settings->settings.setProperty ("touched", true, nullptr);
    EXPECT_EQ (idsOf (state.getMidiMapper().getTable().at (3)), juce::StringArray ("drive"));

    mappings.removeAllChildren (nullptr);
    // Removes this test's mapping and marker from the shared tree.
    settings->settings.removeAllProperties (nullptr);
}
} // namespace
