#include "support/FakeOpener.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace JuceChildProcessTests
{
// JUCE's ChildProcess in the build's mended copy: one that is dropped after its child ended, or
// after a kill, leaves nothing defunct (JUCE's X11 layer drops its slow settings queries so).
TEST (JuceChildProcess, ADroppedProcessWhoseChildEndedOrWasKilledLeavesNothingDefunct)
{
    {
        juce::ChildProcess sleeper;
        ASSERT_TRUE (sleeper.start (juce::StringArray{"sleep", "30"}));
        EXPECT_TRUE (sleeper.kill());
    }

    EXPECT_EQ (KestraTest::childrenNamed ("sleep").size(), 0u) << "a killed child";

    {
        juce::ChildProcess quick;
        ASSERT_TRUE (quick.start (juce::StringArray{"true"}));
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([] { return !KestraTest::zombieChildren().empty(); }, 20000));
    }

    EXPECT_EQ (KestraTest::zombieChildren().size(), 0u) << "a child that ended";
    EXPECT_FALSE (KestraTest::reapsAnyChild());
}
} // namespace JuceChildProcessTests
