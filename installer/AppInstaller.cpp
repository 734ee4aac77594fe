/*
 * Runs the installer application. Construction takes its start values from the embedded manifest
 * and picture and hooks the property wrappers to the base's trees. initialise honours a stop
 * request, resumes a pending state or parses the mode, then starts a headless run or opens the
 * window. A change to the progress page calls runInstallationIfReady, which starts the worker or
 * relaunches elevated, while a 20 ms timer polls for stop requests.
 */
#include "installer/AppInstaller.h"

#include "installer/Console.h"
#include "installer/InstallerProcess.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/PendingState.h"
#include "installer/frame/ZibMainWindow.h"
#include "installer/pages/UI.h"

namespace ZibWorks
{
namespace
{
template <typename Wrapper>
juce::ValueTree makeDefaultTree()
{
    Wrapper wrapper;
    wrapper.createNewTree();
    return wrapper.getValueTree();
}

/** Where the crash handler writes; set by the application, read when the process crashes. */
juce::File& crashLogFile()
{
    // A function-local static, so the crash handler, a plain function without an object, can reach
    // the path the constructor stores.
    static juce::File file;
    return file;
}
} // namespace

AppInstaller::StartValues AppInstaller::readStartValues()
{
    const auto background = getBackgroundImage();
    const ManifestProperties embedded (true);
    return {new juce::ComponentBoundsConstrainer(), {background.getWidth(), background.getHeight()},
            embedded.getAppVersionNumber(),         embedded.getAppVersion(),
            embedded.getAppName() + " Installer",   embedded.getCompanyName()};
}

// Delegates so that readStartValues runs before the base, which is built with those values.
AppInstaller::AppInstaller (Environment environment, WorkerFactory createWorker, int windowMode)
    : AppInstaller (std::move (environment), std::move (createWorker), windowMode, readStartValues())
{
}

AppInstaller::AppInstaller (Environment environment, WorkerFactory createWorker, int windowMode, StartValues values)
    : QZ::ZibApp (environment, windowMode, makeDefaultTree<RuntimeProperties>(), makeDefaultTree<AppProperties>(),
                  values.companyName, values.applicationName, values.version, values.versionNumber, values.windowSize,
                  values.constrainer)
    , manifest (true)
    , workerFactory (std::move (createWorker))
{
    crashLogFile() = findCrashLog (getPlatform());

    if (environment.installCrashHandler)
        juce::SystemStats::setApplicationCrashHandler (writeCrashLog);

    appProperties.setValueTree (getAppTree(), false);
    runtimeProperties.setValueTree (getRuntimeTree(), false);
    appProperties.startListening();
    runtimeProperties.startListening();
}

AppInstaller::~AppInstaller()
{
    // The timer stops first so no stop poll runs during teardown. The worker, made with a
    // reference to this object, goes before the state file stops.
    stopTimer();
    worker.reset();
    getStateFile().stop();

    // The state file outlives the program only when the progress page is next and a resume token
    // is stored; otherwise the state file is deleted and removeOwnFiles runs.
    const auto relaunchPending = appProperties.getNextPageToShow() == AppProperties::installPage
                                 && getAppTree()[Ids::ResumeToken].toString().isNotEmpty();

    if (!relaunchPending)
    {
        deleteStateFile();
        removeOwnFiles();
    }

    // Clearing the weak-reference master makes a late relaunch callback from
    // runInstallationIfReady find no object.
    masterReference.clear();
}

void AppInstaller::removeOwnFiles()
{
    const auto stateFile = getStateFile().getFile();
    const auto flagFile = QZ::ZibMainWindow::findOpenGLFlagFile (*this);

    if (appProperties.getOperationMode() == AppProperties::uninstallMode)
    {
        // Only an uninstallation removes the flag file and, beside the state file, the licence
        // copies and leftover temp files; for "Installer.settings" the pattern is
        // "*.Installer_temp*.settings".
        juce::Array<juce::File> files{flagFile};

        if (stateFile != juce::File())
        {
            const auto folder = stateFile.getParentDirectory();
            files.addArray ({folder.getChildFile ("EULA.html"), folder.getChildFile ("EULA.pdf")});
            files.addArray (folder.findChildFiles (juce::File::findFiles, false,
                                                   "*." + stateFile.getFileNameWithoutExtension() + "_temp*"
                                                       + stateFile.getFileExtension()));
        }

        for (const auto& file : files)
            if (file != juce::File() && file.existsAsFile())
                file.deleteFile();
    }

    // The application's folder, then the company's, while nothing else lies in them.
    for (const auto& file : {stateFile, flagFile})
    {
        if (file == juce::File())
            continue;

        auto folder = file.getParentDirectory();

        // Deleting is part of the loop condition: the file's folder, then its parent, each go only
        // while it is a directory with no entries and the deletion succeeds. The first folder that
        // stays ends the climb.
        for (int level = 0;
             level < 2 && folder.isDirectory()
             && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0 && folder.deleteFile();
             ++level)
            folder = folder.getParentDirectory();
    }
}

juce::File AppInstaller::findCrashLog (const Platform& platform)
{
    const auto folder = platform.getApplicationSupportFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Zib Works/CrashLogs/Installer Crash.log");
}

void AppInstaller::writeCrashLog (void*)
{
    const auto file = crashLogFile();

    if (file == juce::File())
        return;

    // The old log goes first so the file holds only this crash's backtrace, written with CRLF line
    // endings.
    file.deleteFile();

    if (file.create().wasOk())
        file.replaceWithText (juce::SystemStats::getStackBacktrace(), false, false, "\r\n");
}

void AppInstaller::deleteStateFile()
{
    getStateFile().getFile().deleteFile();
}

void AppInstaller::initialise (const juce::String& commandLine)
{
    // A stop request seen before anything starts exits with code 9 and changes nothing.
    if (const auto signal = getStopRequest(); signal.isNotEmpty())
    {
        Console::printLine ("Stopped by " + signal + ": nothing changed");
        forceExit (9);
        return;
    }

    startTimer (20);
    const auto headless = commandLine.contains (Texts::headlessSwitch);
    // Resuming comes before the mode is read: a resumed state keeps the mode stored in the app
    // tree, otherwise the command line decides.
    const auto resumed = resumePendingState (commandLine, headless);
    auto mode = appProperties.getOperationMode();

    if (resumed)
        Console::printLine ("Operation mode source: resumed pending installation state");
    else
        mode = parseOperationMode (commandLine, headless);

    appProperties.setIntPropertyAlwaysNotify (mode, Ids::OperationMode);

    if (!headless && !resumed)
        appProperties.setIntPropertyAlwaysNotify (AppProperties::welcomePage, Ids::NextPageToShow);

    const auto elevated = getPlatform().isRunningElevated();
    runtimeProperties.setBoolPropertyAlwaysNotify (elevated, Ids::AdminPermissions);
    Console::printLine (juce::String ("Operation mode: ")
                        + (mode == AppProperties::uninstallMode ? "uninstall" : "install"));

    if (headless)
    {
        // A headless run without administrator rights exits with code 1 and starts nothing.
        if (!elevated)
        {
            forceExit (1);
            return;
        }

        runtimeProperties.setBoolPropertyAlwaysNotify (true, Ids::RunningHeadless);
        const ManifestProperties fresh (true);
        setWorkingManifest (fresh.getValueTree());
        startInstallerProcess();
        return;
    }

    setApplicationReturnValue (9);
    lookAndFeel.titleButtonDrawables[0] = makeResourceDrawable ("Close_Normal_svg");
    lookAndFeel.titleButtonDrawables[1] = makeResourceDrawable ("Close_Hover_svg");
    lookAndFeel.backgroundImage = getBackgroundImage();
    lookAndFeel.titleBarHeight = 30;
    seamlessTitleBar = true;
    createMainWindow();

    // The callback covers later page changes. The direct call covers a resumed state whose page is
    // already the progress page, which raises no change.
    appProperties.onNextPageToShowChanged = [this] (AppProperties::PageType) { runInstallationIfReady ({}); };
    runtimeProperties.triggerPageChange();
    runInstallationIfReady ({});
}

bool AppInstaller::resumePendingState (const juce::String& commandLine, bool headless)
{
    auto appTree = getAppTree();
    const auto storedToken = appTree[Ids::ResumeToken].toString();
    // The token is removed before the check, so it serves at most once whether or not it matches.
    appTree.removeProperty (Ids::ResumeToken, nullptr);

    // Resuming needs all of these: a windowed run, an existing state file, the progress page as
    // next page, a resumable mode, and the stored token on the command line.
    const auto resumable = !headless && getStateFile().getFile().existsAsFile()
                           && appProperties.getNextPageToShow() == AppProperties::installPage
                           && PendingState::isResumableMode (appProperties.getOperationMode())
                           && PendingState::tokenMatches (commandLine, storedToken);

    const juce::ScopedLock sl (ManifestProperties::getLock());
    const auto stored = appTree.getChildWithName (Ids::Manifest);
    const auto rebuilt =
        resumable ? PendingState::rebuildManifest (manifest.getValueTree(), stored, getPlatform()) : juce::ValueTree();

    // A manifest that cannot be rebuilt is dropped, so prepareManifest later refills the child
    // from the embedded manifest.
    if (rebuilt.isValid())
        setWorkingManifest (rebuilt);
    else if (stored.isValid())
        appTree.removeChild (stored, nullptr);

    return resumable;
}

int AppInstaller::parseOperationMode (const juce::String& commandLine, bool headless)
{
    // Options match as lowercase substrings anywhere in the line, so "--Mode=Uninstall" counts,
    // and uninstall wins over modify when both appear.
    const auto text = commandLine.toLowerCase();
    const auto holds = [&text] (std::initializer_list<const char*> options)
    {
        for (const auto* option : options)
            if (text.contains (option))
                return true;

        return false;
    };

    const auto uninstall = holds ({"--mode=uninstall", "--uninstall"});
    const auto modify = holds ({"--mode=modify", "--modify"});
    // Any "--mode=" makes the choice explicit, so "--mode=foo" yields install.
    const auto isExplicit =
        uninstall || modify || holds ({"--mode=repair", "--repair", "--mode=install", "--install", "--mode="});
    const auto mode =
        uninstall ? AppProperties::uninstallMode : (modify ? AppProperties::modifyMode : AppProperties::installMode);

    // Modify is never returned: a modify request falls back to install.
    if (isExplicit && mode == AppProperties::modifyMode)
    {
        Console::printLine ("Modify mode requested but disabled at build time, falling back to install mode");
        return AppProperties::installMode;
    }

    if (isExplicit)
    {
        Console::printLine ("Operation mode source: explicit command line");
        return mode;
    }

    Console::printLine (headless ? "Operation mode source: headless default (install)"
                                 : "Operation mode source: no existing installation (install)");
    return AppProperties::installMode;
}

void AppInstaller::runInstallationIfReady (const juce::var&)
{
    if (appProperties.getNextPageToShow() != AppProperties::installPage)
        return;

    if (getPlatform().isRunningElevated())
    {
        prepareManifest();
        startInstallerProcess();
        runtimeProperties.triggerPageChange();
        return;
    }

    // Without rights the program relaunches elevated. Through the weak reference, a callback that
    // arrives after this object is gone does nothing. A started relaunch gets the state file saved
    // to resume from, and a failed one gets it deleted.
    relaunchAsAdministrator (
        [application = juce::WeakReference<AppInstaller> (this)] (bool started)
        {
            if (auto* self = application.get())
            {
                if (started)
                    self->getStateFile().save();
                else
                    self->deleteStateFile();
            }
        });
}

void AppInstaller::timerCallback()
{
    const auto signal = getStopRequest();

    if (signal.isEmpty())
        return;

    // Stopping the timer means the request is handled once.
    stopTimer();

    // A run, or its end still on its way, finishes the program itself.
    if (worker != nullptr && !worker->hasEnded())
    {
        worker->notify();
        return;
    }

    // A run that heard the stop before this did has quit at its end.
    if (worker != nullptr && worker->hasQuitAtEnd())
        return;

    if (runtimeProperties.getBoolProperty (Ids::RunningHeadless))
        return;

    // The notice is printed only when no run was ever started.
    if (worker == nullptr)
        Console::printLine ("Stopped by " + signal + ": nothing changed");

    requestQuit();
}

juce::Component* AppInstaller::getMainComponent()
{
    return new UI (*this, 30);
}

void AppInstaller::setWorkingManifest (const juce::ValueTree& manifestToCopy)
{
    const juce::ScopedLock sl (ManifestProperties::getLock());
    auto working = getAppTree().getOrCreateChildWithName (Ids::Manifest, nullptr);
    // Clearing and copying happen under one lock, so another holder of the lock sees either the
    // old manifest or all of the new one.
    working.removeAllChildren (nullptr);
    working.removeAllProperties (nullptr);
    working.copyPropertiesAndChildrenFrom (manifestToCopy, nullptr);
}

void AppInstaller::prepareManifest()
{
    const juce::ScopedLock sl (ManifestProperties::getLock());
    // The temporary wrapper only counts the child's objects; a child that already holds objects is
    // kept rather than overwritten.
    ManifestProperties working (false);
    working.setValueTree (getAppTree().getOrCreateChildWithName (Ids::Manifest, nullptr), false);

    if (working.getObjects().isEmpty())
        setWorkingManifest (manifest.getValueTree());
}

void AppInstaller::startInstallerProcess()
{
    // The old worker goes before a new one is made; with no factory, or none returned, no run
    // starts.
    worker.reset();

    if (workerFactory)
        worker = workerFactory (*this, appProperties.getOperationMode());

    if (worker != nullptr)
        worker->startThread();
}
} // namespace ZibWorks
