#pragma once

#include "installer/AppProperties.h"
#include "installer/ManifestProperties.h"
#include "installer/RuntimeProperties.h"
#include "installer/ZibApp.h"

namespace ZibWorks
{
struct InstallerProcess;

/** The installer's application: it reads the embedded manifest, keeps its state in the pending
    state file, picks the operation from the command line or from a pending state, and either runs
    headless or opens its window; when the pages ask for the operation it starts the worker, or
    first relaunches itself with administrator rights.

    A pending state file is resumed only by a windowed run that repeats the file's one-time token
    (see PendingState); the file survives the program only while its page is the progress page and
    it holds a token for a relaunch that started. When the program ends, the folders of its own files
    go if they are empty; an uninstallation first removes those files (the licence copies, the
    window's flag, what stopped writes of the state file left).

    A signal that asks the program to stop (see Environment::stopRequest) stops the run at its next
    stop check; without a run going on, a windowed program quits at once and a program that has not
    started its run yet ends with "Stopped by <signal>: nothing changed" and exit code 9. A windowed
    program exits with 9 unless its run ended without errors. Message thread.
*/
class AppInstaller : public QZ::ZibApp, private juce::Timer
{
public:
    /** Makes the worker of an operation (0 install, 2 uninstall); its thread is started by the
        caller once the worker is complete. */
    using WorkerFactory = std::function<std::unique_ptr<InstallerProcess> (AppInstaller&, int operationMode)>;

    /** windowMode 2 runs without a main window (the pages are then not shown). */
    AppInstaller (Environment environment, WorkerFactory createWorker, int windowMode = 0);
    ~AppInstaller() override;

    void initialise (const juce::String& commandLine) override;

    /** The operation the command line asks for; prints where the choice came from. */
    int parseOperationMode (const juce::String& commandLine, bool headless);

    /** Starts the operation when "NextPageToShow" is the progress page: the worker when the process
        has administrator rights, else the elevated relaunch. */
    void runInstallationIfReady (const juce::var&);

    /** Replaces the app tree's "Manifest" child by a copy of the given manifest. */
    void setWorkingManifest (const juce::ValueTree& manifestToCopy);

    /** The window's content: the pages. */
    juce::Component* getMainComponent() override;

    /** Fills the app tree's "Manifest" child from the embedded manifest unless it holds objects. */
    void prepareManifest();

    /** Replaces the worker by a new one for the current operation and starts its thread. */
    void startInstallerProcess();

    /** The crash handler: writes the stack trace to "Installer Crash.log". */
    static void writeCrashLog (void*);

    /** The crash log of the given platform's user; an empty path when its folder is unknown. */
    static juce::File findCrashLog (const Platform& platform);

    RuntimeProperties& getRuntimeProperties() noexcept { return runtimeProperties; }
    AppProperties& getAppProperties() noexcept { return appProperties; }
    const ManifestProperties& getManifest() const noexcept { return manifest; }
    InstallerProcess* getWorker() const noexcept { return worker.get(); }

private:
    /** What the application base is made with, read from the embedded manifest and picture. */
    struct StartValues
    {
        juce::ComponentBoundsConstrainer* constrainer;
        juce::Point<int> windowSize;
        int versionNumber;
        juce::String version, applicationName, companyName;
    };

    static StartValues readStartValues();

    AppInstaller (Environment environment, WorkerFactory createWorker, int windowMode, StartValues values);

    /** Resumes the pending state when the command line carries its token; false otherwise. The
        stored token is used up either way. */
    bool resumePendingState (const juce::String& commandLine, bool headless);

    void deleteStateFile();

    /** Removes the installer's own files on an uninstallation, then their folders while empty. */
    void removeOwnFiles();

    /** Hears a stop request: wakes the run, or quits a windowed program that runs none. */
    void timerCallback() override;

    RuntimeProperties runtimeProperties;
    AppProperties appProperties;
    ManifestProperties manifest;
    std::unique_ptr<InstallerProcess> worker;
    WorkerFactory workerFactory;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AppInstaller)
};
} // namespace ZibWorks
