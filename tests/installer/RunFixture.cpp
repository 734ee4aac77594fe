/*
 * Implements the in-process run fixture. Installation and deinstallation subclasses expose their
 * recorded errors, and the installation one also checks a condition supplied by the test. The
 * fixture builds an application whose process factory picks one of these subclasses by mode.
 * runOperation resets the page and mode, starts the worker and waits for its thread, drains the
 * messages the run posted, and then reports the log lines, the errors, and whether the result page
 * was reached. setManifest swaps the manifest child as a whole XML tree while holding the manifest
 * lock.
 */
#include "RunFixture.h"

#include "installer/InstallerVocabulary.h"
#include "support/MessagePump.h"

namespace KestraTest
{
namespace Ids = ZibWorks::Ids;

// The base class gets a callback that ignores its int.
ObservedInstallation::ObservedInstallation (ZibWorks::AppInstaller& owner, const ZibWorks::ResourceTable& table,
                                            std::function<bool()> stop)
    : Installation (owner, table, [] (int) {})
    , stopWhen (std::move (stop))
{
}

ObservedInstallation::~ObservedInstallation()
{
    // The worker is stopped here, while stopWhen still exists and the stopRequested override is
    // still in effect; once the base destructor runs, the thread could no longer reach either.
    stopWorker();
}

// The condition is asked at each of the installation's stop checks; once it holds, the thread is
// told to exit, so the base check reports a stop. An empty condition is skipped.
bool ObservedInstallation::stopRequested()
{
    if (stopWhen && stopWhen())
        signalThreadShouldExit();

    return Installation::stopRequested();
}

ObservedDeinstallation::ObservedDeinstallation (ZibWorks::AppInstaller& owner)
    : Deinstallation (owner, [] (int) {})
{
}

ObservedDeinstallation::~ObservedDeinstallation()
{
    // The worker is stopped before the deinstallation's own parts are torn down, for the same
    // reason as the installation.
    stopWorker();
}

RunFixture::RunFixture()
    : vst3Folder (folder.getChildFile ("C/Program Files/Common Files/VST3"))
{
    // The icon is put in the table under the name the uninstall registry entry reads it from.
    resources.setResource ("registry_ico", "registry.ico", bytesOf ("icon"));
    captureOutput (
        [this]
        {
            app = makeApp (
                [this] (ZibWorks::AppInstaller& owner, int mode) -> std::unique_ptr<ZibWorks::InstallerProcess>
                {
                    // Mode 2 gives a deinstallation, and every other mode an installation.
                    // stopWhen is copied when the process is created, so a test must set it before
                    // runOperation.
                    if (mode == AppProperties::uninstallMode)
                        return std::make_unique<ObservedDeinstallation> (owner);

                    return std::make_unique<ObservedInstallation> (owner, resources, stopWhen);
                });
        });
}

RunFixture::~RunFixture()
{
    // The application is destroyed here, in the destructor body, before any member or the base
    // fixture is torn down.
    app.reset();
}

juce::String object (const juce::String& attributes)
{
    return "<Object " + attributes + "/>";
}

juce::String vst3Object (const juce::String& destination)
{
    // vst3Object() gives an Object element marked as the main application, with the bundle name,
    // its archive, and the given folder as defaultInstallPath.
    return object ("objectName=\"" + bundleName + "\" isMainApplication=\"true\" objectPath=\"" + bundleArchive
                   + "\" defaultInstallPath=\"" + destination + "\"");
}

juce::String RunFixture::makeManifest (const juce::String& objectsXml)
{
    return "<Manifest AppName=\"KESTRA LT\" AppVersion=\"1.0.3\" AppUuid=\"" + productUuid
           + "\" CompanyName=\"Brenmoor\" WebLink=\"https://brenmoor.example\"><Objects>" + objectsXml
           + "</Objects></Manifest>";
}

void RunFixture::setObjects (const juce::String& objectsXml)
{
    setManifest (makeManifest (objectsXml));
}

void RunFixture::setManifest (const juce::String& manifestXml)
{
    // The lock is held across both steps, so code taking the same lock never sees the app tree
    // between the removal of the old manifest and the arrival of the new one.
    const juce::ScopedLock sl (ManifestProperties::getLock());
    auto appTree = app->getAppTree();
    // When there is no manifest child yet, the lookup gives an invalid tree and nothing is
    // removed.
    appTree.removeChild (appTree.getChildWithName (Ids::Manifest), nullptr);
    const auto xml = juce::parseXML (manifestXml);
    jassert (xml != nullptr);
    appTree.appendChild (juce::ValueTree::fromXml (*xml), nullptr);
}

RunFixture::Outcome RunFixture::runOperation (int mode)
{
    Outcome outcome;
    // A separate wrapper listens on the runtime tree as a page would, and keeps only non-empty log
    // lines.
    RuntimeProperties pages;
    pages.setValueTree (app->getRuntimeTree());
    pages.startListening();
    pages.onLastLogMessageChanged = [&outcome] (const juce::String& line)
    {
        if (line.isNotEmpty())
            outcome.lines.add (line);
    };

    // The page is reset to the welcome page first, so the result-page check at the end reflects
    // this run only.
    app->getAppProperties().setIntPropertyAlwaysNotify (AppProperties::welcomePage, Ids::NextPageToShow);
    app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);

    captureOutput (
        [&]
        {
            app->startInstallerProcess();
            auto* worker = app->getWorker();
            // The thread is given up to 60 seconds to end.
            EXPECT_TRUE (worker->waitForThreadToExit (60000));

            // Whatever the run posted, and what its end handling posts in turn, is delivered.
            for (int round = 0; round < 3; ++round)
            {
                // Messages are delivered in posting order, so by the time the marker arrives,
                // everything posted before it has been handled; three rounds reach messages posted
                // two handlers deep.
                auto delivered = std::make_shared<bool> (false);
                juce::MessageManager::callAsync ([delivered] { *delivered = true; });
                pumpMessagesUntil ([delivered] { return *delivered; });
            }

            // The worker's actual type follows the mode chosen by the factory, and either kind
            // exposes its errors.
            if (auto* installation = dynamic_cast<ObservedInstallation*> (worker))
                outcome.errors = installation->errors;
            else if (auto* deinstallation = dynamic_cast<ObservedDeinstallation*> (worker))
                outcome.errors = deinstallation->errors;
        });

    outcome.ended = app->getAppProperties().getNextPageToShow() == AppProperties::resultPage;
    return outcome;
}

std::map<juce::String, juce::MemoryBlock> RunFixture::machineState() const
{
    // Snapshots the folder tree, leaving out the "appdata" part.
    return snapshot (folder, {"appdata"});
}
} // namespace KestraTest
