/*
 * Runs what every installer worker thread shares. The constructor ties the property wrappers to
 * the owner's live trees on the message thread. A concrete run() starts with readCheckedObjects
 * and ends with endInstallerProcess or endStopped. Every result for the pages or the console goes
 * through post, which holds a weak reference, so anything queued by a deleted worker is dropped. A
 * stop comes either from the thread's exit flag, when the owner deletes the worker, or from a
 * non-empty stop request on the owner, when a signal asked for it.
 */
#include "installer/InstallerProcess.h"

#include "installer/AppInstaller.h"
#include "installer/Console.h"
#include "installer/InstallPaths.h"
#include "installer/InstallerVocabulary.h"
#include "installer/ManifestCheck.h"

namespace ZibWorks
{
namespace
{
// The longest stopWorker waits for run() to return, in milliseconds.
constexpr int stopTimeoutMs = 2000;
} // namespace

// The operation mode is read once here, so the names the worker gives and how it ends do not
// follow later changes to the app tree.
InstallerProcess::InstallerProcess (AppInstaller& app, PauseFunction pauses)
    : juce::Thread ("InstallerWorker")
    , owner (app)
    , manifest (false)
    , operationMode (app.getAppProperties().getOperationMode())
    , pauseFunction (std::move (pauses))
{
    // The wrappers work on the owner's trees themselves, so properties set here reach the pages
    // that listen to those trees.
    runtimeProperties.setValueTree (owner.getRuntimeTree(), false);
    appProperties.setValueTree (owner.getAppTree(), false);
    // The manifest wrapper was built with loadResource false, so it parses no compiled-in text. It
    // works on the Manifest child of the app tree, the working manifest.
    manifest.setValueTree (owner.getAppTree().getChildWithName (Ids::Manifest), false);

    // Made here, on the message thread, so that the worker thread only ever copies it.
    masterReference.getSharedPointer (this);
}

InstallerProcess::~InstallerProcess()
{
    // The thread stops before the master reference is cleared. Clearing it makes any post still
    // queued find no worker and do nothing.
    stopWorker();
    masterReference.clear();
}

void InstallerProcess::stopWorker()
{
    // The flag is set before notify, so a worker woken from pause's wait sees it at once instead
    // of after the full pause.
    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);
}

bool InstallerProcess::shouldStop() const
{
    // There are two sources: the exit flag set by stopWorker, and a non-empty stop request from
    // the owner.
    return threadShouldExit() || owner.getStopRequest().isNotEmpty();
}

void InstallerProcess::endStopped (const juce::String& whatChanged)
{
    // While the owner is deleting the worker, no end is posted, even if a signal also asked for
    // the stop.
    if (threadShouldExit())
        return;

    // With a stop request "SIGINT" and whatChanged "nothing changed", the error reads "Stopped by
    // SIGINT: nothing changed". When neither source is set, nothing happens.
    if (const auto signal = owner.getStopRequest(); signal.isNotEmpty())
    {
        errors.add ("Stopped by " + signal + ": " + whatChanged);
        endInstallerProcess();
    }
}

juce::String InstallerProcess::getOperationName() const
{
    return operationMode == AppProperties::uninstallMode ? "Uninstallation" : "Installation";
}

juce::String InstallerProcess::getProcessName() const
{
    return operationMode == AppProperties::uninstallMode ? "Deinstallation" : "Installation";
}

// This may be called from any thread. The call is moved into the lambda and runs on the message
// thread only while the weak reference still finds this worker.
void InstallerProcess::post (std::function<void (InstallerProcess&)> call)
{
    juce::MessageManager::callAsync (
        [worker = juce::WeakReference<InstallerProcess> (this), call = std::move (call)]
        {
            if (auto* self = worker.get())
                call (*self);
        });
}

void InstallerProcess::log (const juce::String& line)
{
    // The line is both shown and printed, on the message thread.
    post ([line] (InstallerProcess& self) { self.showLogLine (line, true); });
}

void InstallerProcess::showLogLine (const juce::String& line, bool print)
{
    runtimeProperties.setStringProperty ({}, Ids::LastLogMessage);
    runtimeProperties.setStringProperty (line, Ids::LastLogMessage);

    if (print)
        Console::printLine (line);
}

void InstallerProcess::writeErrorsToRuntimeProperties()
{
    // The errors are copied into the lambda now, on the worker thread, so errors added later do
    // not reach this post.
    post ([finalErrors = errors] (InstallerProcess& self)
          { self.runtimeProperties.setInstallationErrors (finalErrors); });
}

void InstallerProcess::endInstallerProcess()
{
    writeErrorsToRuntimeProperties();
    // Queued after the errors' post, so InstallationErrors is set before finish handles the end.
    post ([finalErrors = errors] (InstallerProcess& self) { self.finish (finalErrors); });
}

bool InstallerProcess::readCheckedObjects (juce::Array<ManifestProperties::ObjectInfo>& objects)
{
    // Attempt 1 reads and then pauses, and attempt 200 fails without pausing. That is 199 pauses
    // of 50 ms, about 9.95 s for the manifest to gain objects.
    constexpr int attempts = 200;

    // The read is in the loop condition, so objects holds the latest read whichever way the loop
    // leaves.
    for (int attempt = 1; (objects = manifest.getObjects()).isEmpty(); ++attempt)
    {
        // The stop check comes before the attempt limit, so a stop during the wait ends as a stop,
        // not as an empty-manifest error.
        if (shouldStop())
        {
            endStopped ("nothing changed");
            return false;
        }

        if (attempt >= attempts)
        {
            errors.add (getOperationName() + " failed: installer manifest is empty.");
            endInstallerProcess();
            return false;
        }

        pause (50);
    }

    // A non-empty list still has to pass the check. On a fault, refuseIncompleteManifest has
    // already posted the end.
    return !refuseIncompleteManifest();
}

void InstallerProcess::pause (int milliseconds)
{
    // A caller's pause function replaces the wait entirely, so notify from stopWorker does not cut
    // it short.
    if (pauseFunction)
        pauseFunction (milliseconds);
    else
        wait (milliseconds);
}

void InstallerProcess::finish (const juce::StringArray& finalErrors)
{
    const auto name = getProcessName();
    const auto failed = !finalErrors.isEmpty();
    // Set first, so hasEnded is true in every branch, including the ones that exit or quit.
    ended = true;
    juce::StringArray lines{name + (failed ? " finished with errors." : " finished successfully.")};

    if (failed)
        lines.add (finalErrors.joinIntoString ("\n"));

    // In a headless run, each line is printed here and then shown with print false, so it is not
    // printed twice.
    if (runtimeProperties.getBoolProperty (Ids::RunningHeadless))
    {
        // The forced exit drops every post not yet delivered, so the closing lines are printed here.
        lines.add ("Exiting...");

        for (const auto& line : lines)
        {
            Console::printLine (line);
            post ([line] (InstallerProcess& self) { self.showLogLine (line, false); });
        }

        // This pause gives the posted lines time to show before the forced exit: 1500 ms after
        // errors, 500 ms otherwise. The exit code is 9 with errors and 0 without.
        pause (failed ? 1500 : 500);
        owner.forceExit (failed ? 9 : 0);
        return;
    }

    // In a windowed run, the exit code is recorded now and applies whenever the program later
    // ends.
    owner.setApplicationReturnValue (failed ? 9 : 0);

    // Stopped by a signal: the program ends rather than waiting for its window to be closed.
    if (owner.getStopRequest().isNotEmpty())
    {
        for (const auto& line : lines)
            Console::printLine (line);

        // Recorded for hasQuitAtEnd. The result page is not shown on this path.
        quitAtEnd = true;
        owner.requestQuit();
        return;
    }

    // log posts each line again, so the lines are shown and printed in a later turn of the message
    // thread.
    for (const auto& line : lines)
        log (line);

    // The pause leaves the last lines on screen first. setIntPropertyAlwaysNotify notifies even
    // when NextPageToShow already holds resultPage, and triggerPageChange then moves the pages.
    pause (1500);
    appProperties.setIntPropertyAlwaysNotify (AppProperties::resultPage, Ids::NextPageToShow);
    runtimeProperties.triggerPageChange();
}

bool InstallerProcess::refuseIncompleteManifest()
{
    juce::String fault;
    {
        // The lock covers only the walk over the working manifest. The error is added and the end
        // posted after it is released.
        const juce::ScopedLock sl (ManifestProperties::getLock());
        const auto& platform = owner.getPlatform();
        fault = ManifestCheck::findFirstFault (manifest.getValueTree(),
                                               [&platform] (const juce::String& path)
                                               {
                                                   // Translates the platform's answer. mapped is
                                                   // usable, unavailable lets the object be passed
                                                   // over, and refused falls through the switch to
                                                   // unusable, which is a fault.
                                                   switch (InstallPaths::resolveDestination (path, platform).kind)
                                                   {
                                                       case Platform::Destination::mapped:
                                                           return ManifestCheck::DestinationState::usable;
                                                       case Platform::Destination::unavailable:
                                                           return ManifestCheck::DestinationState::unavailable;
                                                       case Platform::Destination::refused:
                                                           break;
                                                   }

                                                   return ManifestCheck::DestinationState::unusable;
                                               });
    }

    // An empty fault means the manifest passed, and false lets the run go on.
    if (fault.isEmpty())
        return false;

    errors.add (getOperationName() + " failed: the installer manifest is incomplete: " + fault);
    endInstallerProcess();
    return true;
}
} // namespace ZibWorks
