/*
 * Starts programs through DetachedProcess and checks what reaches them and what they leave behind
 * in this process. FakeOpener records the arguments of each run of the desktop opener. Those runs
 * happen apart from the test, so waitForRuns comes before the runs are read. The zombie, reaping
 * and child-name helpers check that no started program stays a child of this process.
 */
#include "common/DetachedProcess.h"
#include "support/FakeOpener.h"
#include "support/MessagePump.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace DetachedProcessTests
{
using Tessavon::DetachedProcess;

// Characters a shell would act on reach the opener unchanged, each target as one argument.
TEST (DetachedProcess, OpensEachTargetAsTheOnlyArgumentOfTheDesktopOpener)
{
    KestraTest::FakeOpener opener;
    const auto marker = opener.folder.getChildFile ("ran");
    // The targets carry quotes, command substitution, backticks and separators; had any of them
    // been run by a shell, marker would exist.
    const juce::StringArray targets{"/tmp/a folder/it's \"here\"", "$(touch " + marker.getFullPathName() + ")",
                                    "`touch " + marker.getFullPathName() + "`; touch " + marker.getFullPathName(),
                                    "https://brenmoor.example/a%20b?c=d&e=f|g"};

    for (const auto& target : targets)
        EXPECT_TRUE (DetachedProcess::openWithDesktop (target)) << target;

    ASSERT_TRUE (opener.waitForRuns (targets.size()));
    juce::StringArray opened;

    for (const auto& run : opener.runs())
    {
        EXPECT_EQ (run.size(), 1) << run.joinIntoString ("|");
        opened.add (run[0]);
    }

    // Runs may finish in any order, so both lists are sorted before they are compared.
    opened.sort (false);
    auto expected = targets;
    expected.sort (false);
    EXPECT_EQ (opened, expected);
    EXPECT_FALSE (marker.exists());
}

// The started programs belong to the system's reaper: nothing of them waits in this process.
TEST (DetachedProcess, TwentyStartsLeaveNoChildBehind)
{
    KestraTest::FakeOpener opener;

    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (DetachedProcess::openWithDesktop ("/tmp/" + juce::String (i)));

    ASSERT_TRUE (opener.waitForRuns (20));
    EXPECT_EQ (KestraTest::zombieChildren().size(), 0u);
    EXPECT_FALSE (KestraTest::reapsAnyChild());
    EXPECT_EQ (KestraTest::childrenNamed ("xdg-open").size(), 0u) << "neither running nor ended";
}

TEST (DetachedProcess, AProgramThatCannotStartIsReportedAndLeavesNothing)
{
    const auto folder = KestraTest::makeUniqueFolder ("kestra-detached");
    const auto notExecutable = folder.getChildFile ("plain");
    ASSERT_TRUE (notExecutable.replaceWithText ("#!/bin/sh\n", false, false, "\n"));

    // An empty name, a name not found on the path, a missing path, a file not marked executable
    // and a folder must each fail to start.
    for (const auto& program :
         {juce::String(), juce::String ("kestra-no-such-program"), folder.getChildFile ("missing").getFullPathName(),
          notExecutable.getFullPathName(), folder.getFullPathName()})
        EXPECT_FALSE (DetachedProcess::start ({program})) << program;

    // An empty argument list fails too.
    EXPECT_FALSE (DetachedProcess::start ({}));
    EXPECT_EQ (KestraTest::zombieChildren().size(), 0u);
    EXPECT_FALSE (KestraTest::reapsAnyChild());
    folder.deleteRecursively();
}

// A program that outlives the host must not hold the host's files, pipes or sockets open.
TEST (DetachedProcess, TheProgramGetsOnlyTheStandardStreams)
{
    const auto folder = KestraTest::makeUniqueFolder ("kestra-detached");
    const auto listing = folder.getChildFile ("fds");
    // Both ends stay open in this process while the program starts, so an inherited descriptor
    // would show up in the listing.
    int hostPipe[2] = {};
    ASSERT_EQ (::pipe (hostPipe), 0); // inheritable, as a host's own descriptors may be

    // The shell writes to a temporary name and then moves the file into place, so once the file
    // exists its listing is complete.
    ASSERT_TRUE (DetachedProcess::start ({"/bin/sh", "-c",
                                          "ls /proc/$$/fd | tr '\\n' ' ' > \"$0.part\" && mv \"$0.part\" \"$0\"",
                                          listing.getFullPathName()}));
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return listing.existsAsFile(); }, 20000));
    // Only descriptors 0, 1 and 2 may be open in the started shell.
    EXPECT_EQ (listing.loadFileAsString().trim(), "0 1 2");

    ::close (hostPipe[0]);
    ::close (hostPipe[1]);
    folder.deleteRecursively();
}
} // namespace DetachedProcessTests
