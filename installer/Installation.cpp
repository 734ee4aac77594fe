/*
 * Installs the product from the embedded zip payload. run reads the checked objects, startRun
 * copies the manifest's names and collects destinations, and StagedInstall recovers any half-done
 * swap in each destination. loadPayload then assembles and verifies the payload, and installObject
 * extracts each object's matching archive entries. A RunState carries the results across these
 * steps: installed item names for the stop summary, extra paths, the main application and the
 * uninstaller. After all objects, run may write a batch uninstaller, fill in the platform's
 * default uninstaller, write the uninstall entry and add a Start Menu shortcut.
 */
#include "installer/Installation.h"

#include "installer/AppInstaller.h"
#include "installer/InstallPaths.h"
#include "installer/InstallerVocabulary.h"
#include "installer/Payload.h"
#include "installer/RunServices.h"
#include "installer/StagedInstall.h"
#include "installer/UninstallEntryWords.h"
#include "installer/UninstallRegistry.h"
#include "installer/UninstallScripts.h"

namespace ZibWorks
{
namespace
{
juce::String withoutZipExtension (const juce::String& name)
{
    // Compared in any case and drops exactly four characters: "Tool.ZIP" gives "Tool".
    return name.endsWithIgnoreCase (".zip") ? name.dropLastCharacters (4) : name;
}
} // namespace

Installation::Installation (AppInstaller& app, const ResourceTable& table, PauseFunction pauseFunction)
    : InstallerProcess (app, std::move (pauseFunction))
    , resources (table)
{
}

Installation::~Installation()
{
    // The worker is stopped first, so run cannot still be using this object when its weak
    // references are cleared.
    stopWorker();
    masterReference.clear();
}

bool Installation::stopRequested()
{
    return shouldStop();
}

juce::String Installation::describeChanges (const RunState& state)
{
    if (state.installedItems.isEmpty())
        return "nothing changed";

    // With installedItems {"A", "B"} this reads "A, B were installed before the stop, the rest was
    // left as it was"; a single item takes "was".
    return state.installedItems.joinIntoString (", ") + (state.installedItems.size() == 1 ? " was" : " were")
           + " installed before the stop, the rest was left as it was";
}

juce::MemoryBlock Installation::assemblePayload() const
{
    return Payload::assemble (resources);
}

Installation::RunState Installation::startRun (const juce::Array<ManifestProperties::ObjectInfo>& objects)
{
    RunState state;
    {
        // The manifest's fields are copied under its lock and used afterwards without it.
        const juce::ScopedLock sl (ManifestProperties::getLock());
        const auto root = manifest.getValueTree();
        state.appName = root[Ids::AppName].toString();
        state.appVersion = root[Ids::AppVersion].toString();
        state.appUuid = root[Ids::AppUuid].toString();
        state.companyName = root[Ids::CompanyName].toString();
        state.webLink = root[Ids::WebLink].toString();
    }

    const auto& platform = owner.getPlatform();

    // Each mapped destination is kept once. The installation folder follows the main application's
    // destination, and when several objects are main applications the last one wins.
    for (const auto& object : objects)
    {
        const auto destination = InstallPaths::resolveDestination (object.defaultInstallPath, platform);

        if (destination.kind == Platform::Destination::mapped)
            state.destinations.addIfNotAlreadyThere (destination.file);

        if (object.isMainApplication)
        {
            // An unmapped main-application destination clears both the installation folder and the
            // main application.
            state.installationFolder =
                destination.kind == Platform::Destination::mapped ? destination.file : juce::File();
            state.mainApplication = state.installationFolder == juce::File()
                                        ? juce::File()
                                        : state.installationFolder.getChildFile (object.objectPath);
        }
    }

    const auto hasMain =
        std::any_of (objects.begin(), objects.end(),
                     [] (const ManifestProperties::ObjectInfo& object) { return object.isMainApplication; });

    // Without any main application, the first object's destination becomes the installation folder
    // when it is mapped.
    if (!hasMain && !objects.isEmpty())
        if (const auto first = InstallPaths::resolveDestination (objects.getFirst().defaultInstallPath, platform);
            first.kind == Platform::Destination::mapped)
            state.installationFolder = first.file;

    // Shared folders, passed to the batch uninstaller script, are the protected folders plus every
    // destination.
    sharedFolders = platform.getProtectedFolders();
    sharedFolders.addArray (state.destinations);
    return state;
}

juce::MemoryBlock Installation::loadPayload()
{
    juce::MemoryBlock payload;

    // Running out of memory while assembling becomes an error instead of an exception.
    try
    {
        payload = assemblePayload();
    }
    catch (const std::bad_alloc&)
    {
        errors.add ("Installation failed: there is not enough memory for the installer's payload.");
        return {};
    }

    // An empty block is returned on every failure, and run takes that as the sign to end; the
    // error is already recorded here.
    if (payload.isEmpty())
        errors.add ("Installation failed: the installer's payload is empty.");
    else if (!Payload::isIntact (payload, resources))
        errors.add ("Installation failed: the installer's payload is damaged.");
    else
        return payload;

    return {};
}

void Installation::run()
{
    juce::Array<ManifestProperties::ObjectInfo> objects;

    if (!readCheckedObjects (objects))
        return;

    auto state = startRun (objects);
    log ("Installing " + state.appName + " v" + state.appVersion);
    pause (1000);

    // A stop before recovery or extraction reports "nothing changed".
    if (stopRequested())
    {
        endStopped (describeChanges (state));
        return;
    }

    // Half-done swaps in every destination are put right before the payload is read, even for
    // objects that later fail.
    for (const auto& folder : state.destinations)
        StagedInstall::recover (folder, state.appUuid, owner.getPlatform());

    const auto payload = loadPayload();

    if (payload.isEmpty())
    {
        endInstallerProcess();
        return;
    }

    // The stream reads the payload without copying it. payload is declared before the stream and
    // the archive, so it outlives both.
    juce::MemoryInputStream payloadStream (payload, false);
    juce::ZipFile archive (payloadStream);

    // installObject returns false only on a stop. A single entry's failure is recorded and the
    // loop moves on.
    for (const auto& object : objects)
    {
        if (!installObject (archive, object, state))
        {
            endStopped (describeChanges (state));
            return;
        }
    }

    // The generic error is added only when no other error explains the empty result.
    if (state.installedObjects == 0 && errors.isEmpty())
        errors.add ("Installation failed: nothing was installed.");

    // A ".bat" uninstaller is written only after all objects, so it lists the main application and
    // every extra path.
    if (state.uninstaller.getFileExtension() == ".bat")
    {
        juce::StringArray files;

        if (state.mainApplication != juce::File())
            files.add (state.mainApplication.getFullPathName());

        files.addArray (state.extraPaths);
        writeUninstallBatScript (state.uninstaller, files, owner.getPlatform().getUninstallKeyPath (state.appUuid));
    }

    // A platform that lists the product without an uninstaller of the manifest names its own.
    if (state.uninstaller == juce::File() && state.installedObjects > 0)
    {
        // Used only when something was installed, so a run that installed nothing gets no default
        // uninstaller.
        const auto fallback = owner.getPlatform().getDefaultUninstaller();
        state.uninstaller = fallback.program;
        state.uninstallArguments = fallback.arguments;
        state.quietUninstallArguments = fallback.quietArguments;
    }

    // Writes nothing unless the uninstaller exists as a file.
    writeRegistryEntry (state);
    addStartMenuShortcut (state);
    pause (500);
    endInstallerProcess();
}

bool Installation::installObject (juce::ZipFile& archive, const ManifestProperties::ObjectInfo& object, RunState& state)
{
    if (stopRequested())
        return false;

    pause (300);
    const auto destination = InstallPaths::resolveDestination (object.defaultInstallPath, owner.getPlatform());

    // An object with no place on this platform is skipped without failing the run.
    if (destination.kind != Platform::Destination::mapped)
    {
        log ("Skipping " + object.objectName + ": not available on this platform");
        return true;
    }

    const auto target = destination.file;
    // Archive entry names use "\" separators, so "Plugins/X.vst3.zip" is looked up as
    // "Plugins\X.vst3.zip".
    const auto entryName = object.objectPath.replaceCharacter ('/', '\\');
    auto found = false;

    // Every entry with that exact name is installed, not just the first.
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        if (stopRequested())
            return false;

        if (archive.getEntry (i)->filename != entryName)
            continue;

        found = true;
        log ("Installing " + withoutZipExtension (entryName) + "...");
        const auto outcome = StagedInstall::install (archive, i, target, state.appUuid, owner.getPlatform(),
                                                     [this] { return stopRequested(); });

        // A failure while a stop is pending counts as the stop, so it is not reported as an
        // installation error.
        if (outcome.kind == ArchiveExtractor::Result::stopped || (!outcome.succeeded() && stopRequested()))
            return false;

        // An unpack failure is logged with the system message in addition to the error report
        // below.
        if (outcome.unpackFailed)
            log ("Error unzipping " + entryName.replaceCharacter ('\\', '/') + ".\nSystem message: " + outcome.message);

        // A failed entry is recorded, and the search goes on to the next entry.
        if (!outcome.succeeded())
        {
            reportFailure (target, outcome.message);
            continue;
        }

        ++state.installedObjects;
        state.installedItems.add (outcome.item.getFileName());

        // Items outside the installation folder become extra paths for the uninstall entry and the
        // batch script.
        if (target != state.installationFolder)
            state.extraPaths.add (outcome.item.getFullPathName());

        if (object.isMainApplication)
            state.mainApplication = outcome.item;

        if (object.isUninstaller)
            state.uninstaller = outcome.item;

        if (stopRequested())
            return false;

        // A post-install command without arguments of its own gets " /Silent".
        if (object.runPostInstall)
        {
            log ("Running " + object.objectName + "...");
            pause (500);
            runCommandAndLogOutput (
                outcome.item.getFullPathName().quoted()
                    + (object.postInstallArgs.isEmpty() ? juce::String (" /Silent") : " " + object.postInstallArgs),
                *this, [this] (const juce::String& line) { log (line); });
            pause (500);
        }

        // Only the batch uninstaller's name is chosen here, beside the item; run writes the file
        // after all objects.
        if (object.createUninstallBatScript)
            state.uninstaller = outcome.item.getParentDirectory().getChildFile ("Uninstall " + state.appName + ".bat");

        log ("   >> Success!");
    }

    // A missing archive is reported as an error but does not stop the run.
    if (!found)
    {
        log ("Installing " + object.objectName + "...");
        reportFailure (target, "the installer's payload holds no archive " + object.objectPath.quoted());
    }

    return true;
}

void Installation::reportFailure (const juce::File& target, const juce::String& message)
{
    log ("   >> error : " + message);
    // The error names the destination folder and adds the platform store's install hint before the
    // system message.
    errors.add ("Error installing " + target.getFullPathName() + ".\n"
                + UninstallEntryWords::of (owner.getPlatform()).installHint + "\nSystem message: " + message);
}

void Installation::writeUninstallBatScript (const juce::File& batchFile, const juce::StringArray& files,
                                            const juce::String& registryKey)
{
    const auto error =
        UninstallScripts::writeUninstallBatScript (batchFile, manifest.getAppName(), files, registryKey, sharedFolders);

    if (error.isNotEmpty())
        errors.add (error);
}

void Installation::writeRegistryEntry (const RunState& state)
{
    // Without an existing uninstaller file no entry is written.
    if (state.uninstaller == juce::File() || !state.uninstaller.existsAsFile())
        return;

    log (UninstallEntryWords::of (owner.getPlatform()).writing);
    UninstallRegistryEntry entry;
    entry.displayName = state.appName;
    entry.displayVersion = state.appVersion;
    entry.appUuid = state.appUuid;
    entry.publisher = state.companyName;
    entry.installLocation = state.installationFolder;
    entry.extraPaths = state.extraPaths;
    entry.uninstaller = state.uninstaller;
    entry.uninstallArguments = state.uninstallArguments;
    entry.quietUninstallArguments = state.quietUninstallArguments;
    entry.helpLink = state.webLink;
    // find fills iconSize along with the icon bytes.
    entry.iconData = resources.find ("registry_ico", entry.iconSize);
    pause (500);
    // Failures come back through the callback, which logs them and records an error.
    QZ::writeUninstallRegistryEntry (owner.getPlatform(), entry,
                                     [this] (const juce::String& message) { handleRegistryError (message); });
}

void Installation::handleRegistryError (const juce::String& message)
{
    const auto& words = UninstallEntryWords::of (owner.getPlatform());
    log (words.writeFailed);
    errors.add (words.writeError);
    log (message);
    pause (2500);
}

void Installation::addStartMenuShortcut (const RunState& state)
{
    // Only an existing ".exe" main application gets a Start Menu shortcut.
    if (state.mainApplication == juce::File() || !state.mainApplication.existsAsFile()
        || state.mainApplication.getFileExtension() != ".exe")
        return;

    log ("Adding " + state.mainApplication.getFileName() + " to Start Menu...");
    const auto made = createStartMenuShortcut (owner.getPlatform(), state.mainApplication, state.companyName,
                                               [this] (const juce::String& line) { log (line); });
    pause (500);
    log (juce::String ("   >> ") + (made ? "Success!" : "error"));
    pause (1000);
}
} // namespace ZibWorks
