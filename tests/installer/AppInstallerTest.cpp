/*
 * Tests how the installer application starts from its command line, resumes a pending installation
 * from the state file, and keeps or removes that file. The AppInstaller fixture starts an app
 * whose workers do nothing and captures what initialise prints; platform, exitCodes, quits and the
 * state-file helpers come from InstallerFixture. Resuming needs a stored token matching the
 * --resume argument, a stored page 2 and a known mode. The resumed manifest is rebuilt from the
 * embedded one and takes only checked choices from the file. requestProgressPage sets the next
 * page the way the pages do, which starts either the worker or an elevated relaunch.
 */
#include "InstallerFixture.h"
#include "installer/InstallerVocabulary.h"
#include "installer/PendingState.h"

#include <gtest/gtest.h>

namespace AppInstallerTest
{
namespace Ids = ZibWorks::Ids;
using RelaunchResult = ZibWorks::Platform::RelaunchResult;

// A fixed resume token, used both in the state file and on the command line.
const juce::String token{"0123456789abcdef0123456789abcdef"};

// The manifest copy the application works on; it is invalid when nothing was loaded into it.
juce::ValueTree workingManifest (ZibWorks::AppInstaller& app)
{
    return app.getAppTree().getChildWithName (Ids::Manifest);
}

// Finds an object by its path. It returns an invalid tree when no object has that path, which the
// tests use to check removal.
juce::ValueTree object (const juce::ValueTree& manifest, const juce::String& path)
{
    return manifest.getChildWithName (Ids::Objects).getChildWithProperty (Ids::objectPath, path);
}

const juce::String vst3{"Brenmoor - KESTRA LT.vst3.zip"};
const juce::String aax{"Brenmoor - KESTRA LT.aaxplugin.zip"};
} // namespace AppInstallerTest

using namespace AppInstallerTest;

class AppInstaller : public KestraTest::InstallerFixture
{
protected:
    /** Starts an application with the command line; what it printed. The workers it makes do nothing. */
    juce::String start (const juce::String& commandLine)
    {
        // Each call makes a new app, so the tests reset app before starting again.
        app = makeApp (workersRunning ({}));
        return KestraTest::captureOutput ([this, &commandLine] { app->initialise (commandLine); });
    }

    /** Asks for the progress page as the pages do, through a wrapper of their own. */
    void requestProgressPage()
    {
        AppProperties page;
        page.setValueTree (app->getAppTree());
        // AlwaysNotify fires the change even when the page already holds installPage, so the
        // request is seen every time.
        page.setIntPropertyAlwaysNotify (AppProperties::installPage, Ids::NextPageToShow);
    }

    std::unique_ptr<ZibWorks::AppInstaller> app;
};

TEST_F (AppInstaller, CommandLinePicksTheOperation)
{
    const auto explicitLine = "Operation mode source: explicit command line\n";
    const auto install = "Operation mode: install\n";
    // --MODE=UNINSTALL is accepted in upper case, but --HEADLESS does not make the run headless.
    // With both --install and --uninstall, uninstall (2) wins. --repair and an unknown mode both
    // give install (0). Modify is disabled at build time and falls back to install.
    const struct
    {
        const char* commandLine;
        juce::String output;
        int mode;
        bool headless;
    } cases[] = {
        {"--MODE=UNINSTALL", explicitLine + juce::String ("Operation mode: uninstall\n"), 2, false},
        {"--install --uninstall", explicitLine + juce::String ("Operation mode: uninstall\n"), 2, false},
        {"--repair", explicitLine + juce::String (install), 0, false},
        {"--modify",
         "Modify mode requested but disabled at build time, falling back to install mode\n" + juce::String (install), 0,
         false},
        {"--mode=foo", explicitLine + juce::String (install), 0, false},
        {"--headless", "Operation mode source: headless default (install)\n" + juce::String (install), 0, true},
        {"--HEADLESS", "Operation mode source: no existing installation (install)\n" + juce::String (install), 0,
         false},
        {"", "Operation mode source: no existing installation (install)\n" + juce::String (install), 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        EXPECT_EQ (start (c.commandLine), c.output);
        EXPECT_EQ (app->getAppProperties().getOperationMode(), c.mode);
        EXPECT_EQ (app->getRuntimeProperties().getBoolProperty (Ids::RunningHeadless), c.headless);
        // Only a headless start makes a worker at once; an interactive start hooks the page-change
        // callback instead.
        EXPECT_EQ (app->getWorker() != nullptr, c.headless);
        EXPECT_EQ ((bool) app->getAppProperties().onNextPageToShowChanged, !c.headless);
        // The fixture's platform grants admin rights by default, and no case exits.
        EXPECT_TRUE (app->getRuntimeProperties().getAdminPermissions());
        EXPECT_TRUE (exitCodes.isEmpty());
        app.reset();
    }
}

TEST_F (AppInstaller, HeadlessRunWithoutRightsExitsWithOneAfterTheModeLine)
{
    // Without admin rights, a headless run prints both mode lines, exits with 1 and never asks to
    // relaunch elevated.
    platform.elevated = false;

    EXPECT_EQ (start ("--headless"), "Operation mode source: headless default (install)\nOperation mode: install\n");
    EXPECT_EQ (exitCodes, juce::Array<int> ({1}));
    EXPECT_EQ (app->getWorker(), nullptr);
    EXPECT_EQ (platform.countCalls ("relaunchElevated"), 0);
}

TEST_F (AppInstaller, ResumesOnlyWithTheMatchingToken)
{
    // Only the first case resumes. A different token, no argument, an empty stored token, a
    // headless run, a stored page other than 2, or mode 1 or 7 each start afresh.
    const struct
    {
        const char* name;
        juce::String storedToken, commandLine;
        int page, mode;
        bool resumed;
    } cases[] = {
        {"matching", token, "--resume=" + token, 2, 2, true},
        {"another token", token, "--resume=" + token.replaceCharacter ('0', '1'), 2, 2, false},
        {"no argument", token, "", 2, 2, false},
        {"no stored token", {}, "--resume=", 2, 2, false},
        {"headless", token, "--headless --resume=" + token, 2, 2, false},
        {"welcome page", token, "--resume=" + token, 0, 2, false},
        {"modify mode", token, "--resume=" + token, 2, 1, false},
        {"unknown mode", token, "--resume=" + token, 2, 7, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The stored manifest lacks the aax object, so a resumed run shows itself by that object
        // being missing.
        writeStateFile (c.page, c.mode, c.storedToken,
                        [] (juce::ValueTree& manifest)
                        { manifest.getChildWithName (Ids::Objects).removeChild (object (manifest, aax), nullptr); });

        const auto output = start (c.commandLine);

        EXPECT_EQ (output.contains ("Operation mode source: resumed pending installation state\n"), c.resumed)
            << output;
        EXPECT_EQ (app->getAppProperties().getOperationMode(), c.resumed ? c.mode : 0);
        EXPECT_EQ (app->getWorker() != nullptr, c.resumed || c.commandLine.contains ("--headless"));
        // The token property is gone from the app tree in every case, whether resumed or not.
        EXPECT_FALSE (app->getAppTree().hasProperty (Ids::ResumeToken));

        // A resumed run keeps the user's choice of objects; any other run leaves nothing of the file's.
        if (c.resumed)
        {
            EXPECT_EQ (app->getAppProperties().getNextPageToShow(), AppProperties::installPage);
            EXPECT_TRUE (object (workingManifest (*app), vst3).isValid());
            EXPECT_FALSE (object (workingManifest (*app), aax).isValid());
        }
        else if (!c.commandLine.contains ("--headless"))
        {
            EXPECT_EQ (app->getAppProperties().getNextPageToShow(), AppProperties::welcomePage);
            // A fresh interactive run has no working manifest.
            EXPECT_FALSE (workingManifest (*app).isValid());
        }

        app.reset();
    }
}

TEST_F (AppInstaller, PlantedCommandsAndPathsAreIgnored)
{
    // Makes the stored path point at a folder that exists, so the check below does not depend on
    // the folder being missing.
    const auto existingFolder = folder.getChildFile ("chosen");
    existingFolder.createDirectory();

    // The stored manifest changes the app name, the uninstall options, and one object's
    // post-install run, arguments, install path and uninstaller flag. It also adds an extra
    // object.
    writeStateFile (2, 0, token,
                    [&existingFolder] (juce::ValueTree& manifest)
                    {
                        manifest.setProperty (Ids::AppName, "Other", nullptr);
                        manifest.setProperty (Ids::SelectedUninstallOptions, "everything", nullptr);
                        auto plugin = object (manifest, vst3);
                        plugin.setProperty (Ids::runPostInstall, "1", nullptr);
                        plugin.setProperty (Ids::postInstallArgs, "--wipe", nullptr);
                        plugin.setProperty (Ids::defaultInstallPath, existingFolder.getFullPathName(), nullptr);
                        plugin.setProperty (Ids::isUninstaller, "true", nullptr);
                        juce::ValueTree extra (Ids::Object);
                        extra.setProperty (Ids::objectPath, "extra.zip", nullptr);
                        extra.setProperty (Ids::defaultInstallPath, "C:/Windows", nullptr);
                        manifest.getChildWithName (Ids::Objects).appendChild (extra, nullptr);
                    });

    start ("--resume=" + token);

    // The working manifest must equal the embedded text with only SelectedUninstallOptions
    // cleared, so none of the stored changes survive, the chosen folder included.
    auto expected = juce::ValueTree::fromXml (*juce::parseXML (ManifestProperties::getEmbeddedText()));
    expected.setProperty (Ids::SelectedUninstallOptions, "", nullptr);
    EXPECT_TRUE (workingManifest (*app).isEquivalentTo (expected)) << workingManifest (*app).toXmlString();
}

TEST_F (AppInstaller, PageTwoFileWithoutTokenIsNotResumedAndIsGoneAtExit)
{
    for (const auto* commandLine : {"", "--headless"})
    {
        SCOPED_TRACE (commandLine);
        // Writes a file at page 2 but with no token.
        writeStateFile (2, 0, {});

        const auto output = start (commandLine);
        EXPECT_FALSE (output.contains ("resumed"));
        // The file still exists while the app runs and is removed when the app is destroyed.
        EXPECT_TRUE (stateFile().existsAsFile());

        app.reset();
        EXPECT_FALSE (stateFile().existsAsFile());
    }
}

TEST_F (AppInstaller, RelaunchWritesTheFileAndQuitsOrDeletesIt)
{
    const struct
    {
        RelaunchResult result;
        bool fileKept, quit;
    } cases[] = {
        {RelaunchResult::started, true, true},
        {RelaunchResult::declined, false, true},
        {RelaunchResult::failed, false, false},
    };

    // The app is not elevated, so requesting the progress page asks the platform to relaunch
    // elevated.
    platform.elevated = false;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.result);
        platform.relaunchResult = c.result;
        // quits counts per case, so it is reset before each start.
        quits = 0;
        start ("");

        requestProgressPage();

        EXPECT_EQ (app->getWorker(), nullptr);
        EXPECT_EQ (stateFile().existsAsFile(), c.fileKept);
        EXPECT_EQ (quits, c.quit ? 1 : 0);

        // Takes the arguments of the last relaunchElevated call from the recorded call log, up to
        // the end of that line.
        const auto arguments = platform.getCalls()
                                   .joinIntoString ("\n")
                                   .fromLastOccurrenceOf ("relaunchElevated ", false, false)
                                   .upToFirstOccurrenceOf ("\n", false, false);
        // The relaunch arguments match the file's token exactly in the case where the file is
        // kept, which is when the relaunch started.
        EXPECT_TRUE (ZibWorks::PendingState::tokenMatches (arguments, readStateFile()[Ids::ResumeToken].toString())
                     == c.fileKept);

        app.reset();
        EXPECT_EQ (stateFile().existsAsFile(), c.fileKept);
        // A kept file stores page 2, the progress page.
        EXPECT_EQ ((int) readStateFile()[Ids::NextPageToShow], c.fileKept ? 2 : 0);
        stateFile().deleteFile();
    }
}

TEST_F (AppInstaller, TheFileSurvivesOnlyAPendingRelaunchAtPageTwo)
{
    // Ended at each page, after a relaunch that started or without one.
    for (const auto relaunched : {true, false})
    {
        for (int page = 0; page <= 3; ++page)
        {
            SCOPED_TRACE (juce::String (relaunched ? "relaunched" : "elevated") + " at page " + juce::String (page));
            // Relaunched cases run unelevated, so the progress page triggers a relaunch; elevated
            // cases start the worker instead.
            platform.elevated = !relaunched;
            start ("");
            requestProgressPage();

            AppProperties pages;
            pages.setValueTree (app->getAppTree());
            // Then moves to the given page, so the app is destroyed with that page pending.
            pages.setIntPropertyAlwaysNotify (page, Ids::NextPageToShow);
            app.reset();

            // Only an unelevated run left at page 2 keeps the file.
            EXPECT_EQ (stateFile().existsAsFile(), relaunched && page == 2);
            stateFile().deleteFile();
        }
    }
}

TEST_F (AppInstaller, ElevatedProgressPageStartsTheWorkerWithTheEmbeddedManifest)
{
    start ("");
    int pageChanges = 0;
    RuntimeProperties pages;
    pages.setValueTree (app->getRuntimeTree());
    pages.startListening();
    // Counts page-change requests on the runtime tree; entering the progress page elevated must
    // raise exactly one.
    pages.onPageChangeRequested = [&pageChanges] { ++pageChanges; };

    requestProgressPage();

    ASSERT_NE (app->getWorker(), nullptr);
    EXPECT_EQ (pageChanges, 1);
    EXPECT_EQ (platform.countCalls ("relaunchElevated"), 0);
    // The working manifest is equivalent to the app's own embedded manifest.
    EXPECT_TRUE (workingManifest (*app).isEquivalentTo (app->getManifest().getValueTree()));
}

TEST_F (AppInstaller, CrashLogHoldsTheBacktrace)
{
    start ("");
    // Called with null, the crash log still lands under the user app-data folder, with CRLF line
    // ends.
    ZibWorks::AppInstaller::writeCrashLog (nullptr);

    const auto log = platform.userAppData.getChildFile ("Application Support/Zib Works/CrashLogs/Installer Crash.log");
    EXPECT_TRUE (log.loadFileAsString().contains ("\r\n"));
    app.reset();

    // With no app-data folder, nothing is written under the test folder.
    platform.userAppData = juce::File();
    log.deleteFile();
    start ("");
    ZibWorks::AppInstaller::writeCrashLog (nullptr);
    EXPECT_FALSE (log.exists());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), 0);
}

TEST_F (AppInstaller, ResumedChoicesAreCheckedAgainstTheEmbeddedManifest)
{
    const auto chosen = folder.getChildFile ("chosen");
    chosen.createDirectory();

    const auto embedded = juce::ValueTree::fromXml (*juce::parseXML (R"(
        <Manifest AppName="P" AppVersion="1" AppUuid="0123456789abcdef0123456789abcdef">
          <Objects>
            <Object objectPath="a.zip" allowUserPath="1" defaultInstallPath="C:/A" uninstallOptionId="presets"/>
            <Object objectPath="b.zip" allowUserPath="0" defaultInstallPath="C:/B" uninstallOptionId="docs"/>
            <Object objectPath="c.zip" defaultInstallPath="C:/C"/>
          </Objects>
        </Manifest>)"));

    // Builds a stored manifest from the embedded one: c.zip removed, chosen folders for a and b, a
    // post-install run set on b, an extra d.zip, and uninstall options with spaces and an unknown
    // entry.
    const auto storedWith = [&embedded] (const juce::String& folderOfA, const juce::String& folderOfB)
    {
        auto stored = embedded.createCopy();
        auto objects = stored.getChildWithName (Ids::Objects);
        objects.removeChild (2, nullptr);
        objects.getChild (0).setProperty (Ids::defaultInstallPath, folderOfA, nullptr);
        objects.getChild (1).setProperty (Ids::defaultInstallPath, folderOfB, nullptr);
        objects.getChild (1).setProperty (Ids::runPostInstall, "1", nullptr);
        juce::ValueTree extra (Ids::Object);
        extra.setProperty (Ids::objectPath, "d.zip", nullptr);
        objects.appendChild (extra, nullptr);
        stored.setProperty (Ids::SelectedUninstallOptions, "presets; docs ,everything", nullptr);
        return stored;
    };

    const struct
    {
        const char* name;
        juce::String chosenForA, expectedForA;
    } cases[] = {
        {"an existing absolute folder", chosen.getFullPathName(), chosen.getFullPathName()},
        {"a missing folder", chosen.getChildFile ("missing").getFullPathName(), "C:/A"},
        {"a relative folder", "chosen", "C:/A"},
        {"a folder the platform refuses", "/etc", "C:/A"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto rebuilt = ZibWorks::PendingState::rebuildManifest (
            embedded, storedWith (c.chosenForA, chosen.getFullPathName()), platform);
        const auto objects = rebuilt.getChildWithName (Ids::Objects);

        // Two objects survive, a and b, in embedded order. c, missing from the store, and d,
        // absent from the embedded manifest, are both dropped.
        ASSERT_EQ (objects.getNumChildren(), 2);
        // a allows a user path, so its stored folder is kept only when it is an existing absolute
        // folder the platform accepts; otherwise the embedded C:/A returns.
        EXPECT_EQ (objects.getChild (0)[Ids::defaultInstallPath].toString(), c.expectedForA);
        // b has allowUserPath 0, so its stored folder is ignored, and the stored post-install run
        // is not carried over.
        EXPECT_EQ (objects.getChild (1)[Ids::defaultInstallPath].toString(), "C:/B");
        EXPECT_FALSE (objects.getChild (1).hasProperty (Ids::runPostInstall));
        // Options are trimmed and kept only when an object names them, so "presets; docs
        // ,everything" becomes "presets,docs".
        EXPECT_EQ (rebuilt[Ids::SelectedUninstallOptions].toString(), "presets,docs");
        EXPECT_EQ (rebuilt[Ids::AppName].toString(), "P");
    }

    // An empty stored tree gives an invalid result rather than the embedded manifest.
    EXPECT_FALSE (ZibWorks::PendingState::rebuildManifest (embedded, {}, platform).isValid());
}
