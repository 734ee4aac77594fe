/*
 * Drives the installer and its real window through the POSIX platform layer, inside a sandbox
 * under a temporary folder. Each fixture test starts the app with a command line and takes the
 * content component of the main window. It clicks components through the screen driver, then pumps
 * the message loop until a page change or another effect shows. Quit requests, exit codes and stop
 * checks reach the fixture through the callbacks handed to the app's environment. Tests can
 * therefore count quits and see whether a stop was heard on the message thread. One test instead
 * launches the built program as a child process and signals it.
 */
#include "installer/AppInstaller.h"
#include "installer/ImageProbe.h"
#include "installer/InstallerVocabulary.h"
#include "installer/InstallerWorkers.h"
#include "installer/PayloadFixture.h"
#include "installer/frame/ZibMainWindow.h"
#include "installer/pages/UI.h"
#include "installer/pages/UninstallerInstallPage.h"
#include "installer/pages/UninstallerResultPage.h"
#include "installer/pages/UninstallerWelcomePage.h"
#include "installer/platform/PosixPlatform.h"
#include "installer/program/StartedProgram.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace InstallerWindowTest
{
// The name of the bundle folder that the install creates under the plug-in folder; the progress
// log names it with "..." appended.
const juce::String bundleName{"Brenmoor - KESTRA LT.vst3"};

/** The first component below the parent, depth first, of that class. */
template <typename Wanted>
Wanted* findChild (juce::Component& parent, const std::function<bool (Wanted&)>& test = {})
{
    for (auto* child : parent.getChildren())
    {
        // A match is tested before its own children are searched, so a matching parent hides
        // matching descendants. An empty test accepts the first component of the class.
        if (auto* wanted = dynamic_cast<Wanted*> (child); wanted != nullptr && (!test || test (*wanted)))
            return wanted;

        // The search goes into each child before moving on to its next sibling, which makes it
        // depth first.
        if (auto* found = findChild<Wanted> (*child, test))
            return found;
    }

    // Null when nothing below the parent matches, including when the parent has no children.
    return nullptr;
}
} // namespace InstallerWindowTest

using namespace InstallerWindowTest;

/** The installer with its window, in process, on the POSIX layer in a sandbox, with the real
    runs and pauses; the user's home lies in the test's folder. */
class InstallerWindow : public ::testing::Test
{
protected:
    // createTempFile only picks a unique path; the folder comes into being when
    // home.createDirectory makes home together with its parents.
    InstallerWindow()
        : folder (juce::File::createTempFile ("installer-window"))
        , home (folder.getChildFile ("home"))
        , sandbox (folder.getChildFile ("sandbox"))
        , environment{{"HOME", home.getFullPathName()}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}}
        , platform (sandbox, false)
        , vst3Folder (sandbox.getChildFile (home.getChildFile (".vst3").getFullPathName().substring (1)))
    {
        home.createDirectory();
        // The global application factory yields nothing; start builds the installer object itself.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    }

    ~InstallerWindow() override
    {
        // One test turns the native chooser off, and this static flag would otherwise carry over
        // into later tests.
        Installer::WelcomePage::useNativeFolderChooser = true;

        // Tests that already shut down and reset the app leave the pointer null, so shutdown is
        // not called twice.
        if (app != nullptr)
            app->shutdown();

        app.reset();
        // The folder is deleted last, after the app has stopped and been destroyed.
        folder.deleteRecursively();
    }

    /** Starts the installer with the command line and its window. */
    UI& start (const juce::String& commandLine)
    {
        // The callbacks count quit requests and collect exit codes. The last one is the stop
        // check: it returns "SIGTERM" once stopAsked is set, and an empty string before that.
        QZ::ZibApp::Environment appEnvironment{platform, [this] { ++quits; },
                                               [this] (int code) { exitCodes.add (code); }, false,
                                               [this]
                                               {
                                                   // The file is checked on every poll, so a test can
                                                   // stop the run at a chosen point, such as the moment
                                                   // a staging folder appears.
                                                   if (stopOnceThisExists.exists())
                                                       stopAsked = true;

                                                   // Only polls made on the message thread are counted,
                                                   // so the stop test can tell those apart from polls
                                                   // made on any other thread.
                                                   if (stopAsked && juce::MessageManager::existsAndIsCurrentThread())
                                                       ++stopsHeardOnMessageThread;

                                                   return stopAsked ? juce::String ("SIGTERM") : juce::String();
                                               }};
        ::testing::internal::CaptureStdout();
        // The program's stdout during initialise is captured and thrown away, which keeps it out
        // of the test log.
        app = std::make_unique<ZibWorks::AppInstaller> (appEnvironment, ZibWorks::createInstallerWorker);
        app->initialise (commandLine);
        ::testing::internal::GetCapturedStdout();

        auto* window = app->getMainWindow();
        EXPECT_NE (window, nullptr);
        auto* ui = dynamic_cast<UI*> (window->getContentComponent());
        EXPECT_NE (ui, nullptr);
        return *ui;
    }

    /** Clicks the component's centre through the X server, then runs the message loop until the
        click has had its effect (false after a time-out). */
    bool click (juce::Component& component, const std::function<bool()>& done)
    {
        // The click lands at the centre's position on the screen, so the component must be showing
        // and not covered by another window there.
        driver.click (component.getScreenBounds().getCentre());
        return KestraTest::pumpMessagesUntil (done, 10000);
    }

    /** Whether the page shown is of that class. */
    template <typename PageClass>
    static bool shows (const UI& ui)
    {
        return dynamic_cast<PageClass*> (ui.getCurrentPage()) != nullptr;
    }

    /** Agrees and clicks Install on the welcome page the program shows, then waits for the result
        page (null, with the step that did not happen reported, when one does not). */
    Installer::ResultPage* agreeAndInstall (UI& ui, juce::StringArray& progressLines)
    {
        // Each step that fails reports its own message and returns null, so the caller's ASSERT_NE
        // stops there instead of going on with the wrong page.
        auto* welcome = dynamic_cast<Installer::WelcomePage*> (ui.getCurrentPage());

        if (welcome == nullptr)
        {
            ADD_FAILURE() << "the program does not show the welcome page";
            return nullptr;
        }

        // Agreeing counts as done once Install becomes enabled, which is the precondition for the
        // next click.
        if (!click (welcome->agreeBox, [welcome] { return welcome->installButton.isEnabled(); }))
        {
            ADD_FAILURE() << "agreeing does not enable Install";
            return nullptr;
        }

        // Install counts as done once the progress page has replaced the welcome page.
        if (!click (welcome->installButton, [&ui] { return shows<Installer::InstallPage> (ui); }))
        {
            ADD_FAILURE() << "Install does not show the progress page";
            return nullptr;
        }

        return waitForResult (ui, progressLines);
    }

    /** Runs the message loop until the result page shows; the progress page's lines on the way. */
    Installer::ResultPage* waitForResult (UI& ui, juce::StringArray& progressLines)
    {
        ::testing::internal::CaptureStdout();
        // The progress lines are copied on every poll while the progress page shows. The caller
        // therefore keeps the last lines seen before the result page took over.
        KestraTest::pumpMessagesUntil (
            [&ui, &progressLines]
            {
                if (auto* progress = dynamic_cast<Installer::InstallPage*> (ui.getCurrentPage()))
                    progressLines = progress->logText.getLines();

                return dynamic_cast<Installer::ResultPage*> (ui.getCurrentPage()) != nullptr;
            },
            60000);
        ::testing::internal::GetCapturedStdout();
        // Null if the limit passed without a result page showing.
        return dynamic_cast<Installer::ResultPage*> (ui.getCurrentPage());
    }

    // These are declared before the members whose initialisers read them, because members are
    // built in declaration order.
    const juce::File folder, home, sandbox;
    const KestraTest::ScopedEnvironment environment;
    ZibWorks::PosixPlatform platform;
    // Declared after home and sandbox, both of which its initialiser reads.
    const juce::File vst3Folder;
    // The screen driver that sends real clicks and captures screen pixels; every windowed test
    // first asserts that it is available.
    KestraTest::ScreenDriver driver;
    // Made by start. A test that runs twice shuts down and resets it between the runs, and the
    // destructor shuts down whatever is left.
    std::unique_ptr<ZibWorks::AppInstaller> app;
    // Raised by the environment's quit callback. It is never reset, so it counts across every run
    // of one test.
    int quits = 0;
    juce::Array<int> exitCodes;
    // Atomic because the stop check can be called from threads other than the message thread.
    std::atomic<bool> stopAsked{false};
    int stopsHeardOnMessageThread = 0;
    // Stays empty in every test except the stop test, which sets it before clicking Install.
    juce::File stopOnceThisExists; // set before the run starts; its stop checks then stop it once it exists
};

TEST_F (InstallerWindow, AgreeingAndClickingInstallPutsTheBundleWhereHostsLook)
{
    // Every windowed test needs the driver, because all its clicks go through the display.
    ASSERT_TRUE (driver.isAvailable());
    auto& ui = start ("");
    auto* welcome = dynamic_cast<Installer::WelcomePage*> (ui.getCurrentPage());
    ASSERT_NE (welcome, nullptr);
    ASSERT_EQ (welcome->objectBoxes.size(), 1);
    EXPECT_EQ (welcome->installButton.shieldIcon, nullptr); // no elevation on this platform

    // Disabled until the user agrees.
    EXPECT_FALSE (click (welcome->installButton, [&ui] { return !shows<Installer::WelcomePage> (ui); }));

    juce::StringArray lines;
    // Between them, agreeAndInstall and its wait cover the whole run: the progress page shows,
    // then the result page.
    auto* result = agreeAndInstall (ui, lines);
    ASSERT_NE (result, nullptr);
    // The bundle's line followed by the success mark shows that this one object was installed
    // without error.
    EXPECT_TRUE (lines.contains ("Installing Brenmoor - KESTRA LT.vst3...")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("   >> Success!")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (result->succeeded());
    EXPECT_EQ (result->getErrorList(), nullptr);
    EXPECT_TRUE (vst3Folder.getChildFile (bundleName).isDirectory());
    // Exit code 0 is already set when the result page shows, before Close is pressed.
    EXPECT_EQ (app->getApplicationReturnValue(), 0);

    // Close asks the app to quit exactly once through the quits callback.
    EXPECT_TRUE (click (result->closeButton, [this] { return quits == 1; }));
}

// Installed and uninstalled through the window, the product leaves nothing in the user's folders,
// and no folder of another platform ("Application Support") is ever made.
TEST_F (InstallerWindow, TheUninstallPageListsTheBundleAndUninstallLeavesNothingBehind)
{
    ASSERT_TRUE (driver.isAvailable());
    const auto bundle = vst3Folder.getChildFile (bundleName);
    // The real home as mirrored in the sandbox, using the same leading-slash rule as vst3Folder.
    const auto sandboxedHome = sandbox.getChildFile (home.getFullPathName().substring (1));

    // Usual user folders, and another plug-in beside this one, are made before the snapshot. The
    // final comparison then shows that only what the install added was removed.
    for (const auto& usual : {sandboxedHome.getChildFile (".config"), sandboxedHome.getChildFile (".local/share"),
                              vst3Folder.getChildFile ("Other.vst3")})
        ASSERT_TRUE (usual.createDirectory());

    // Taken before either run; the last checks compare the whole sandbox against it.
    const auto before = KestraTest::snapshot (sandbox);
    const auto noFolderOfAnotherPlatform = [this]
    {
        for (const auto& entry : KestraTest::snapshot (sandbox))
            EXPECT_FALSE (entry.first.contains ("Application Support")) << entry.first;
    };

    {
        // The install runs in its own block and is shut down and reset, so the uninstall below
        // starts a fresh app on the same sandbox.
        juce::StringArray lines;
        auto* result = agreeAndInstall (start (""), lines);
        ASSERT_NE (result, nullptr);
        ASSERT_TRUE (result->succeeded()) << lines.joinIntoString ("\n");
        noFolderOfAnotherPlatform();
        // quits is counted across both runs: it is 1 here and becomes 2 after the uninstall's
        // Close.
        ASSERT_TRUE (click (result->closeButton, [this] { return quits == 1; }));
        app->shutdown();
        app.reset();
    }

    ASSERT_TRUE (bundle.isDirectory());
    auto& ui = start ("--uninstall");
    auto* welcome = dynamic_cast<Uninstaller::WelcomePage*> (ui.getCurrentPage());
    ASSERT_NE (welcome, nullptr);
    // Only this bundle is listed; Other.vst3 in the same folder is not.
    EXPECT_EQ (welcome->pathsToRemove, juce::StringArray (bundle.getFullPathName()));
    EXPECT_EQ (welcome->getVersionLine(), "Uninstaller v1.0.3");

    // The uninstaller's welcome page asks for no agreement, so its Install button is clicked
    // directly.
    ASSERT_TRUE (click (welcome->installButton, [&ui] { return shows<Uninstaller::InstallPage> (ui); }));

    juce::StringArray lines;
    auto* result = waitForResult (ui, lines);
    // The page found as a result page must be of the uninstaller's kind.
    ASSERT_NE (dynamic_cast<Uninstaller::ResultPage*> (result), nullptr);
    EXPECT_TRUE (result->succeeded()) << lines.joinIntoString ("\n");
    EXPECT_FALSE (bundle.exists());
    EXPECT_TRUE (vst3Folder.isDirectory()); // the shared folder stays
    noFolderOfAnotherPlatform();

    EXPECT_TRUE (click (result->closeButton, [this] { return quits == 2; }));
    app->shutdown();
    app.reset();
    // The sandbox matches the first snapshot exactly, including the usual folders made at the
    // start.
    EXPECT_TRUE (KestraTest::snapshot (sandbox) == before);
    // The real home under the test folder, created empty, is still empty, so nothing was written
    // outside the sandbox.
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (InstallerWindow, AFailingInstallEndsOnTheErrorIconAndTheErrorList)
{
    ASSERT_TRUE (driver.isAvailable());
    // Only the parent is made. The plug-in folder's own path is then taken by a plain file, so the
    // install fails when it needs that folder.
    ASSERT_TRUE (vst3Folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (vst3Folder.replaceWithText ("a file where the folder should be"));

    juce::StringArray lines;
    auto* result = agreeAndInstall (start (""), lines);
    ASSERT_NE (result, nullptr);
    EXPECT_FALSE (result->succeeded());
    ASSERT_NE (result->getErrorList(), nullptr);
    EXPECT_TRUE (result->getErrorList()->isVisible());
    EXPECT_FALSE (result->getErrorList()->getLines().isEmpty());
    // The line right after the bundle's line carries the error mark where a successful run shows
    // the success mark.
    EXPECT_TRUE (lines[lines.indexOf ("Installing Brenmoor - KESTRA LT.vst3...") + 1].startsWith ("   >> error : "))
        << lines.joinIntoString ("\n");
    // The blocking file is left as it was.
    EXPECT_TRUE (vst3Folder.existsAsFile());

    // The program's exit code, as a headless run's.
    EXPECT_EQ (app->getApplicationReturnValue(), 9);
    EXPECT_TRUE (click (result->closeButton, [this] { return quits == 1; }));
    // Pressing Close does not change the exit code.
    EXPECT_EQ (app->getApplicationReturnValue(), 9);
}

// The error list stands between the icon and the Close button, whose pixels are those of a page
// without errors, and a long list scrolls under the mouse wheel.
TEST_F (InstallerWindow, ALongErrorListEndsAboveTheCloseButtonAndScrolls)
{
    ASSERT_TRUE (driver.isAvailable());
    auto& ui = start ("");
    // Sets the errors, then goes to the welcome page and back to the result page so that the
    // result page shows the new errors.
    const auto showResult = [this, &ui] (const juce::StringArray& errors)
    {
        app->getRuntimeProperties().setInstallationErrors (errors);
        ui.showPage (AppProperties::welcomePage);
        ui.showPage (AppProperties::resultPage);
        return dynamic_cast<Installer::ResultPage*> (ui.getCurrentPage());
    };

    auto* done = showResult ({});
    ASSERT_NE (done, nullptr);
    // The Close button's bounds and a paint of the error-free page are the reference for the pixel
    // check below.
    const auto button = done->closeButton.getBounds();
    const auto withoutErrors = KestraTest::paintComponent (*done);

    juce::StringArray errors;

    // Twelve errors, each of three lines and naming the plug-in folder, make a list long enough to
    // scroll.
    for (int i = 1; i <= 12; ++i)
        errors.add ("Error installing " + vst3Folder.getFullPathName()
                    + ".\nMake sure that the folder can be written, then run the installer again.\nSystem message: "
                      "failure number "
                    + juce::String (i));

    auto* result = showResult (errors);
    ASSERT_NE (result, nullptr);
    auto* list = result->getErrorList();
    ASSERT_NE (list, nullptr);
    const auto withErrors = KestraTest::paintComponent (*result);

    // Every pixel inside the button's bounds must stay within 2 of the error-free paint; any part
    // of the list drawn under the button would change them.
    for (int y = button.getY(); y < button.getBottom(); ++y)
        for (int x = button.getX(); x < button.getRight(); ++x)
            ASSERT_TRUE (KestraTest::near (withErrors.getPixelAt (x, y), withoutErrors.getPixelAt (x, y), 2))
                << "the error list shows under the button at " << x << ", " << y;

    // The wheel moves the list.
    const auto area = list->getScreenBounds().reduced (2);
    // A condition that is never true just runs the message loop for 200, so the window repaints
    // before the first capture.
    KestraTest::pumpMessagesUntil ([] { return false; }, 200);
    const auto first = driver.capture (area);
    const auto moved = [&]
    {
        // Each poll sends the driver's click with 5 at the list's centre, captures again, and
        // reports a change once any channel differs from the first capture by 8 or more.
        driver.click (area.getCentre(), 5);
        const auto now = driver.capture (area);

        for (int y = 0; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
                if (!KestraTest::near (now.getPixelAt (x, y), first.getPixelAt (x, y), 8))
                    return true;

        return false;
    };
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (moved, 10000));
}

// A signal during the windowed run stops it there: the run rolls back and the program quits with 9.
TEST_F (InstallerWindow, AStopDuringTheRunRollsBackAndQuitsWithNine)
{
    ASSERT_TRUE (driver.isAvailable());
    auto& ui = start ("");
    auto* welcome = dynamic_cast<Installer::WelcomePage*> (ui.getCurrentPage());
    ASSERT_NE (welcome, nullptr);
    ASSERT_TRUE (click (welcome->agreeBox, [welcome] { return welcome->installButton.isEnabled(); }));

    // Once this staging folder appears under the plug-in folder, the stop check starts returning
    // SIGTERM, which stops the run part way through.
    const auto staged = vst3Folder.getChildFile ("." + juce::String ("4589f4b2049141d59eb91b9ff1357a95") + ".staging");
    // Set before Install is clicked, so the first poll after the folder appears hears the stop.
    stopOnceThisExists = staged;
    ::testing::internal::CaptureStdout();
    // Sent straight to the driver rather than through click, so that the single wait below can
    // check quits and stop hearings together.
    driver.click (welcome->installButton.getScreenBounds().getCentre());
    // The program's stop checks and the run's end both hear the stop on the message thread; the
    // program quits once.
    const auto heard =
        KestraTest::pumpMessagesUntil ([this] { return quits >= 1 && stopsHeardOnMessageThread >= 2; }, 60000);
    const auto output = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE (heard) << output;
    // Two stop hearings on the message thread still lead to exactly one quit.
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (output.find ("Stopped by SIGTERM: nothing changed") != std::string::npos) << output;
    EXPECT_EQ (app->getApplicationReturnValue(), 9);
    // Rolled back: neither the bundle nor the staging folder is left behind.
    EXPECT_FALSE (vst3Folder.getChildFile (bundleName).exists());
    EXPECT_FALSE (staged.exists());
}

// The built program with its window hears SIGTERM on its first page and ends with 9.
TEST (InstallerWindowProgram, SigtermOnTheWelcomePageEndsItWithNine)
{
    // The built program runs as a child process with a sandbox folder, and its output goes to
    // out.txt.
    const auto folder = juce::File::createTempFile ("installer-window-program");
    ASSERT_TRUE (folder.getChildFile ("sandbox").createDirectory());
    KestraTest::StartedProgram program (
        {KESTRA_INSTALLER_PROGRAM, "--sandbox=" + folder.getChildFile ("sandbox").getFullPathName()},
        folder.getChildFile ("out.txt"), {});
    ASSERT_TRUE (program.isStarted());
    // The signal is sent only after the program has printed its operation mode, so it arrives
    // while the first page shows.
    ASSERT_TRUE (KestraTest::waitUntil (
        [&folder] { return folder.getChildFile ("out.txt").loadFileAsString().contains ("Operation mode: install"); }));

    program.send (SIGTERM);
    // finish waits at most 10000 for the program to end and returns its exit code and output.
    const auto ending = program.finish (10000);
    EXPECT_EQ (ending.exitCode, 9) << ending.output;
    EXPECT_TRUE (ending.output.contains ("Stopped by SIGTERM: nothing changed")) << ending.output;
    folder.deleteRecursively();
}

TEST_F (InstallerWindow, AFolderChosenInTheDialogBecomesTheDestination)
{
    ASSERT_TRUE (driver.isAvailable());
    // The JUCE dialog is used instead of the native chooser, so the test can find it among the
    // top-level windows and drive it.
    Installer::WelcomePage::useNativeFolderChooser = false;
    auto& ui = start ("");

    // The shipped manifest lets the user choose no folder: this one does.
    {
        // The manifest's lock is held while the first object is marked as allowing a path chosen
        // by the user.
        const juce::ScopedLock sl (ManifestProperties::getLock());
        auto manifest = app->getManifest().getValueTree();
        manifest.getChildWithName (ZibWorks::Ids::Objects)
            .getChild (0)
            .setProperty (ZibWorks::Ids::allowUserPath, "1", nullptr);
    }

    // Leaving the welcome page and coming back makes it show the edited manifest, with the path
    // button visible.
    ui.showPage (AppProperties::resultPage);
    ui.showPage (AppProperties::welcomePage);
    auto* welcome = dynamic_cast<Installer::WelcomePage*> (ui.getCurrentPage());
    ASSERT_NE (welcome, nullptr);
    ASSERT_TRUE (welcome->pathButtons[0]->isVisible());

    // The object's folder must exist, because the dialog is expected to open on it.
    ASSERT_TRUE (vst3Folder.createDirectory());
    const auto chosen = home.getChildFile ("My plug-ins");
    ASSERT_TRUE (chosen.createDirectory());
    juce::FileChooserDialogBox* dialog = nullptr;
    click (*welcome->pathButtons[0],
           [&dialog]
           {
               // The top-level windows are scanned on each poll until one of them is the file
               // chooser dialog.
               for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && dialog == nullptr; ++i)
                   dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i));

               return dialog != nullptr;
           });
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Select destination directory");

    auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), vst3Folder); // the object's folder, mapped
    // The browser is moved to the chosen folder, and Open returns that folder as the destination
    // for the first object.
    browser->setRoot (chosen);
    auto* choose =
        findChild<juce::TextButton> (*dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; });
    ASSERT_NE (choose, nullptr);
    // The wait ends once the welcome page holds the chosen path for the first object.
    click (*choose, [welcome, &chosen] { return welcome->destinationPaths[0] == chosen.getFullPathName(); });
    EXPECT_EQ (welcome->destinationPaths[0], chosen.getFullPathName());
}
