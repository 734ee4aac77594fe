#pragma once

#include "installer/AppProperties.h"
#include "installer/ManifestProperties.h"
#include "installer/RuntimeProperties.h"

#include <juce_events/juce_events.h>

namespace ZibWorks
{
class AppInstaller;

/** The worker thread "InstallerWorker" that runs one operation, and the log through which it
    reports.

    The concrete worker's run() does the work on the thread, adds messages for the user to errors
    and ends with endInstallerProcess(). A run stops at its next stop check when the owner deletes
    the worker (it then returns without the end) or when a signal asked the program to stop (it rolls
    back, records "Stopped by <signal>: <what changed>" and ends). What the pages and the console
    see is posted to the message thread, each post holding a weak reference, so posts from a deleted
    worker do nothing: log lines reach "LastLogMessage" and standard output, the errors reach
    "InstallationErrors", and the end shows the result page or, in a headless run, prints the closing
    lines and ends the process with 0 (no errors) or 9. A windowed run that a signal stopped quits
    at its end instead; the program's exit code is 0 only after a run without errors.

    The owner makes the worker on the message thread and starts its thread once it is complete.
    A concrete worker calls stopWorker() first in its destructor, so that its run() never outlives
    it; deleting a worker asks the thread to stop, wakes its pauses and waits 2000 ms at most.
*/
struct InstallerProcess : public juce::Thread
{
    /** How the worker pauses: empty for real waits (cut short when the worker is deleted), or a
        function of the caller's, such as none at all in tests. */
    using PauseFunction = std::function<void (int milliseconds)>;

    explicit InstallerProcess (AppInstaller& owner, PauseFunction pauseFunction = {});
    ~InstallerProcess() override;

    /** Posts one log line. Any thread; returns at once. */
    void log (const juce::String& line);

    /** Posts the errors and the end handling. The last step of a run that was not asked to stop. */
    void endInstallerProcess();

    /** Whether the run's end has been handled. Message thread. */
    bool hasEnded() const noexcept { return ended; }

    /** Whether the end, of a windowed run that a signal stopped, asked the program to quit. Message
        thread. */
    bool hasQuitAtEnd() const noexcept { return quitAtEnd; }

protected:
    /** Posts the errors, joined with ";", to "InstallationErrors". */
    void writeErrorsToRuntimeProperties();

    /** Asks the thread to stop, wakes its pauses and waits for it (2000 ms at most). */
    void stopWorker();

    /** Whether the run is to stop: the owner deletes the worker, or a signal asked. Any thread. */
    bool shouldStop() const;

    /** The end of a run that stopped at a stop check and rolled back: when a signal asked for the
        stop, records "Stopped by <signal>: " + whatChanged and posts the end; when the owner is
        deleting the worker, nothing. Worker thread. */
    void endStopped (const juce::String& whatChanged);

    /** The check of the working manifest before anything is touched: when it fails, adds one error
        that names the fault, posts the end and returns true. Worker thread. */
    bool refuseIncompleteManifest();

    /** The start of a run: reads the working manifest's objects, again every 50 ms up to 200 times
        while there are none, then checks the manifest. True when the run goes on; otherwise the run
        was asked to stop (see endStopped), or one error was recorded ("... failed: installer
        manifest is empty." or the manifest's fault) and the end posted. Worker thread. */
    bool readCheckedObjects (juce::Array<ManifestProperties::ObjectInfo>& objects);

    /** Every pause of the runs (worker thread) and of the end handling (message thread). */
    virtual void pause (int milliseconds);

    /** "Installation" or "Deinstallation", by the operation the worker was made for. */
    juce::String getProcessName() const;

    /** "Installation" or "Uninstallation", as error messages name the operation. */
    juce::String getOperationName() const;

    AppInstaller& owner;
    RuntimeProperties runtimeProperties;
    AppProperties appProperties;
    ManifestProperties manifest;
    juce::StringArray errors;

private:
    /** Calls the function with this worker on the message thread, when the worker still exists. */
    void post (std::function<void (InstallerProcess&)> call);

    /** Shows a line on the pages (through "LastLogMessage", cleared first so that a repeated line is
        heard), and prints it unless the end handling printed it already. Message thread. */
    void showLogLine (const juce::String& line, bool print);

    /** The end of a run, on the message thread. */
    void finish (const juce::StringArray& finalErrors);

    const int operationMode;
    const PauseFunction pauseFunction;
    bool ended = false, quitAtEnd = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (InstallerProcess)
    JUCE_DECLARE_NON_COPYABLE (InstallerProcess)
};
} // namespace ZibWorks
