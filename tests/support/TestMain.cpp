#include "support/UniqueFolder.h"
#include "support/VirtualScreen.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Runs every test with HOME and XDG_CONFIG_HOME in a fresh temporary folder, so that no
// test reads or writes the user's own folders, and with a message manager on this thread.
// Under a virtual X screen the window-manager atoms JUCE relies on are created first.
int main (int argc, char** argv)
{
    const auto home = KestraTest::makeUniqueFolder ("kestra-test-home");
    const auto config = home.getChildFile (".config");
    config.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    KestraTest::prepareVirtualScreen();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    KestraTest::closeVirtualScreen();
    home.deleteRecursively();
    return result;
}
