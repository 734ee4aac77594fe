/*
 * Tests for ValueLambda. The first test checks that onChange runs when the watched juce::Value is
 * re-pointed with referTo, and again when the new shared source sends a change. The second checks
 * that a destroyed ValueLambda no longer hears the value.
 */
#include "design/ValueLambda.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::ValueLambda;

TEST (ValueLambda, RunsItsFunctionForChangesOfWhatTheValueRefersTo)
{
    juce::Value value (false);
    ValueLambda listener (value);

    // This change happens while onChange is still empty, so the counter below starts at zero.
    value.referTo (juce::Value (1)); // no function yet: nothing happens

    juce::var seen;
    int calls = 0;
    listener.onChange = [&] (juce::Value& changed)
    {
        ++calls;
        seen = changed.getValue();
    };

    juce::Value shared ("shared");
    value.referTo (shared);
    EXPECT_EQ (calls, 1) << "re-pointing notifies at once";
    EXPECT_EQ (seen, juce::var ("shared"));

    shared = "changed";
    // Passing true makes sendChangeMessage deliver synchronously, so the call count can be checked
    // on the very next line.
    shared.getValueSource().sendChangeMessage (true);
    EXPECT_EQ (calls, 2) << "the registration follows the new source";
    EXPECT_EQ (seen, juce::var ("changed"));
}

TEST (ValueLambda, DestructionDeregistersFromTheValue)
{
    juce::Value value (juce::var (0));
    int calls = 0;
    {
        ValueLambda listener (value);
        listener.onChange = [&calls] (juce::Value&) { ++calls; };
    }

    value.referTo (juce::Value (5));
    EXPECT_EQ (calls, 0);
}
} // namespace
