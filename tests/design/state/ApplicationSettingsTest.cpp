/*
 * Tests for ApplicationSettings. They cover the shared instance that lives while
 * MagicProcessorState objects hold it, and saving the settings tree to an XML file on every
 * change. They also cover reloading that file only when it differs from the last save, and failing
 * without effect when the file cannot be written. Each test writes under a fresh "run" folder
 * below the home directory, so no test sees another's Settings.xml.
 */
#include "design/state/ApplicationSettings.h"
#include "design/state/MagicProcessorState.h"
#include "tests/design/state/DesignTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::ApplicationSettings;

/** Counts the child removals that a reload of the whole tree makes. */
struct ChildRemovalCounter : public juce::ValueTree::Listener
{
    // Incremented by each valueTreeChildRemoved callback; the load test expects exactly one after
    // a reload drops the tree's single child.
    int removals = 0;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++removals; }
};

// getNonexistentChildFile picks a "run" name not yet taken, so every call yields a path where no
// settings file exists yet.
juce::File settingsFileInHome()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("settings-test")
        .getNonexistentChildFile ("run", "", false)
        .getChildFile ("Settings.xml");
}

TEST (ApplicationSettings, ProcessorStatesShareOneTreeUntilTheLastIsGone)
{
    KestraTest::DesignTestProcessor processor;

    {
        auto first = std::make_unique<Mavrel::MagicProcessorState> (processor);
        auto second = std::make_unique<Mavrel::MagicProcessorState> (processor);

        // Both states and this pointer hold the same instance, so the marker set here is seen
        // through a fresh getSharedInstance call.
        auto shared = ApplicationSettings::getSharedInstance();
        shared->settings.setProperty ("marker", 7, nullptr);
        EXPECT_EQ ((int) ApplicationSettings::getSharedInstance()->settings["marker"], 7);

        first.reset();
        // After the first state and this pointer are dropped, the second state is the only holder
        // left, and the marker must still be there.
        shared.reset();
        EXPECT_EQ ((int) ApplicationSettings::getSharedInstance()->settings["marker"], 7)
            << "the second state still holds the tree";
    }

    // Once both states are gone, the test expects a new, empty "Settings" tree with neither the
    // marker nor any child.
    const auto fresh = ApplicationSettings::getSharedInstance();
    EXPECT_EQ (fresh->settings.getType().toString(), "Settings");
    EXPECT_EQ (fresh->settings.getNumProperties(), 0);
    EXPECT_EQ (fresh->settings.getNumChildren(), 0);
}

TEST (ApplicationSettings, EveryChangeIsSavedAsXmlThroughATemporarySibling)
{
    ApplicationSettings settings;
    const auto file = settingsFileInHome();
    settings.setSettingsFile (file);

    // No explicit save is called: each change, including the nested append on the next line, is
    // expected to reach the file at once.
    settings.settings.appendChild (juce::ValueTree ("mappings"), nullptr);
    settings.settings.getChild (0).appendChild (juce::ValueTree ("mapping").setProperty ("cc", 3, nullptr), nullptr);

    const auto written = juce::ValueTree::fromXml (file.loadFileAsString());
    ASSERT_TRUE (written.isValid());
    EXPECT_TRUE (written.isEquivalentTo (settings.settings));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    // Only the settings file and its lock file may remain in the folder; no temporary file from
    // the write may be left behind.
    for (const auto& left : file.getParentDirectory().findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (left == file || left.getFileName() == "Settings.xml.lock") << left.getFileName();
}

TEST (ApplicationSettings, LoadTakesOnlyAChangedFileAndIgnoresTextThatIsNotXml)
{
    ApplicationSettings settings;
    const auto file = settingsFileInHome();
    settings.setSettingsFile (file);
    settings.settings.setProperty ("theme", "dark", nullptr);

    ChildRemovalCounter counter;
    settings.settings.appendChild (juce::ValueTree ("child"), nullptr);
    settings.settings.addListener (&counter);

    // The file was just written by the changes above, so load reads nothing new and the listener
    // sees no removal.
    settings.load();
    EXPECT_EQ (counter.removals, 0) << "a file unchanged since the last save is not read again";

    // Text that is not XML must leave the tree as it was, with its "theme" and its one child.
    ASSERT_TRUE (file.replaceWithText ("this is not XML"));
    settings.load();
    EXPECT_EQ (settings.settings["theme"].toString(), "dark");
    EXPECT_EQ (settings.settings.getNumChildren(), 1);

    juce::ValueTree other ("Settings");
    other.setProperty ("theme", "light", nullptr);
    // Valid XML of a "Settings" tree replaces the whole tree: theme becomes "light", and the old
    // child is removed, which the counter records once.
    ASSERT_TRUE (file.replaceWithText (other.toXmlString()));
    settings.load();
    EXPECT_EQ (settings.settings["theme"].toString(), "light") << "the text is read again at the next load";
    EXPECT_EQ (settings.settings.getNumChildren(), 0);
    EXPECT_EQ (counter.removals, 1);

    settings.settings.removeListener (&counter);
}

TEST (ApplicationSettings, AnUnwritableFileFailsSilently)
{
    ApplicationSettings settings;
    const auto blocker = settingsFileInHome();
    // A plain file stands where the settings folder should be, so the folder holding Settings.xml
    // can never be created.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));
    settings.setSettingsFile (blocker.getChildFile ("Settings.xml"));

    settings.settings.setProperty ("kept", true, nullptr);
    // Neither the save triggered by setProperty nor this load may throw or alter the tree, and the
    // blocking file must keep its text.
    settings.load();

    EXPECT_TRUE ((bool) settings.settings["kept"]);
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder should be");
}
} // namespace
