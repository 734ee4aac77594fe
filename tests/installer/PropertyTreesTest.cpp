/*
 * Tests the runtime and app property wrappers over shared value trees, where one wrapper creates
 * and writes a tree and a second one attached to the same tree listens. The tests count what the
 * listener's callbacks hear. They check the defaults of a fresh tree and that each page-change
 * trigger is heard, even though the triggers repeat. They also check that an unchanged value is
 * heard once, how error lists are joined, and that each callback answers only to its own property.
 */
#include "installer/AppProperties.h"
#include "installer/InstallerVocabulary.h"
#include "installer/RuntimeProperties.h"

#include <gtest/gtest.h>

namespace PropertyTreesTest
{
namespace Ids = ZibWorks::Ids;

/** The runtime tree with the wrapper that writes it and a second one that listens, as the pages do. */
struct RuntimePair
{
    RuntimePair()
    {
        writer.createNewTree();
        // The listener takes the writer's tree itself rather than a tree of its own, so every
        // write through the writer reaches the listener's callbacks.
        listener.setValueTree (writer.getValueTree());
        listener.startListening();
        listener.onPageChangeRequested = [this] { ++pageChanges; };
        listener.onLastLogMessageChanged = [this] (const juce::String& line) { lines.add (line); };
    }

    RuntimeProperties writer, listener;
    int pageChanges = 0;
    juce::StringArray lines;
};
} // namespace PropertyTreesTest

using namespace PropertyTreesTest;

TEST (RuntimeProperties, PageChangeIsTrueOnAFreshTreeAndEveryCallIsHeardOnce)
{
    RuntimePair trees;
    EXPECT_TRUE (trees.writer.getBoolProperty (Ids::ChangePage));
    EXPECT_FALSE (trees.writer.getAdminPermissions());
    EXPECT_FALSE (trees.writer.getBoolProperty (Ids::RunningHeadless));
    EXPECT_EQ (trees.writer.getStringProperty (Ids::InstallationErrors), "");

    // The count must read 1, 2 and 3 after the first, second and third call, so a repeated trigger
    // on an unchanged tree is never swallowed.
    for (int call = 1; call <= 3; ++call)
    {
        trees.writer.triggerPageChange();
        EXPECT_EQ (trees.pageChanges, call);
    }
}

TEST (RuntimeProperties, TheSameLogLineTwiceIsHeardOnce)
{
    RuntimePair trees;

    trees.writer.setStringProperty ("Installing...", Ids::LastLogMessage);
    // The second write carries the same text, and only the first may reach the listener.
    trees.writer.setStringProperty ("Installing...", Ids::LastLogMessage);

    EXPECT_EQ (trees.lines, juce::StringArray ({"Installing..."}));
}

TEST (RuntimeProperties, ErrorsAreJoinedWithSemicolons)
{
    RuntimeProperties runtime;
    runtime.createNewTree();

    // Two entries give "a;b", and an empty list gives an empty string with no separator.
    runtime.setInstallationErrors ({"a", "b"});
    EXPECT_EQ (runtime.getStringProperty (Ids::InstallationErrors), "a;b");

    runtime.setInstallationErrors ({});
    EXPECT_EQ (runtime.getStringProperty (Ids::InstallationErrors), "");
}

TEST (AppProperties, CallbacksFollowTheirPropertiesAlsoInDescendants)
{
    AppProperties writer, listener;
    writer.createNewTree();
    EXPECT_EQ (writer.getNextPageToShow(), AppProperties::welcomePage);
    EXPECT_EQ (writer.getOperationMode(), AppProperties::installMode);

    // The listener attaches after the defaults are in place, so the starting values are not
    // reported as changes.
    listener.setValueTree (writer.getValueTree());
    listener.startListening();
    juce::Array<int> pages, modes;
    listener.onNextPageToShowChanged = [&pages] (AppProperties::PageType page) { pages.add (page); };
    listener.onOperationModeChanged = [&modes] (int mode) { modes.add (mode); };

    writer.setIntPropertyAlwaysNotify (AppProperties::installPage, Ids::NextPageToShow);
    writer.setIntPropertyAlwaysNotify (AppProperties::uninstallMode, Ids::OperationMode);
    // The same mode written again, even with always-notify, must not add a second entry to the
    // modes list.
    writer.setIntPropertyAlwaysNotify (AppProperties::uninstallMode, Ids::OperationMode);
    // A change inside the manifest child must reach neither callback.
    writer.getValueTree().getOrCreateChildWithName (Ids::Manifest, nullptr).setProperty (Ids::AppName, "x", nullptr);

    EXPECT_EQ (pages, juce::Array<int> ({AppProperties::installPage}));
    EXPECT_EQ (modes, juce::Array<int> ({AppProperties::uninstallMode}));
}
