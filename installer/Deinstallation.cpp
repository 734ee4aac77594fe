#include "installer/Deinstallation.h"

#include "installer/AppInstaller.h"
#include "installer/InstallPaths.h"
#include "installer/InstallerVocabulary.h"
#include "installer/RunServices.h"
#include "installer/StagedInstall.h"
#include "installer/UninstallEntryWords.h"
#include "installer/UninstallRegistry.h"
#include "installer/UninstallScripts.h"
#include "installer/UninstallSelection.h"

#include <filesystem>

namespace ZibWorks
{
namespace
{
// Drops only a last ".zip" extension, in any case: "Plugin.vst3.zip" becomes "Plugin.vst3", while
// "Tool.exe" stays as it is.
juce::File withoutZipExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".zip") ? file.withFileExtension ({}) : file;
}

/** The path as the platform places it; an empty path when it lies outside the run's reach. */
juce::File placed (const juce::File& file, const Platform& platform)
{
    if (file == juce::File())
        return {};

    // A stored path is used only when the platform maps it to exactly itself. A path the platform
    // would move or refuse counts as out of reach, so a recorded path is never redirected
    // elsewhere.
    const auto destination = platform.mapManifestPath (file.getFullPathName());
    return destination.kind == Platform::Destination::mapped && destination.file == file ? file : juce::File();
}

bool existsOrLinks (const juce::File& file)
{
    // A symbolic link whose target is gone still counts as present, so it is removed too.
    return file.exists() || file.isSymbolicLink();
}

/** The path's nearest folder that exists. */
juce::File nearestFolder (const juce::File& path)
{
    auto folder = path.getParentDirectory();

    // Climbs until a folder exists or the root is reached, where a folder is its own parent. For
    // /a/b/c/item with only /a existing, the result is /a.
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    return folder;
}
} // namespace

Platform::Destination getInstallTargetPath (const UninstallRegistryEntry& entry,
                                            const ManifestProperties::ObjectInfo& object, const Platform& platform)
{
    auto destination = InstallPaths::resolveDestination (object.defaultInstallPath, platform);

    // A refused or unmapped destination is passed on as it is, and no extra path is tried.
    if (destination.kind != Platform::Destination::mapped)
        return destination;

    // The archive name may use "\" separators, which are turned into "/" before it is placed under
    // the destination.
    const auto name = object.objectPath.replaceCharacter ('\\', '/');
    const auto candidate = withoutZipExtension (destination.file.getChildFile (name));

    // First pass: an extra path recorded in the entry that equals the candidate exactly.
    for (const auto& extraPath : entry.extraPaths)
        if (const auto extra = placed (juce::File (extraPath), platform); extra != juce::File() && extra == candidate)
            return {Platform::Destination::mapped, extra};

    // Second pass: the file name alone decides, so an item recorded in another folder is still
    // found. The first matching extra path wins.
    for (const auto& extraPath : entry.extraPaths)
        if (const auto extra = placed (juce::File (extraPath), platform);
            extra != juce::File() && extra.getFileName() == candidate.getFileName())
            return {Platform::Destination::mapped, extra};

    // The main application may lie in the entry's install location instead of the manifest's
    // destination. That place is taken only when the item exists there.
    if (object.isMainApplication && entry.installLocation != juce::File())
        if (const auto alternative = placed (withoutZipExtension (entry.installLocation.getChildFile (name)), platform);
            alternative != juce::File() && alternative.exists())
            return {Platform::Destination::mapped, alternative};

    // Falls back to the manifest's destination even when nothing is there; removeObject checks
    // existence itself.
    return {Platform::Destination::mapped, candidate};
}

Deinstallation::Deinstallation (AppInstaller& app, PauseFunction pauseFunction)
    : InstallerProcess (app, std::move (pauseFunction))
{
}

Deinstallation::~Deinstallation()
{
    // The worker is stopped first, so run cannot still be using this object when its weak
    // references are cleared.
    stopWorker();
    masterReference.clear();
}

void Deinstallation::run()
{
    juce::Array<ManifestProperties::ObjectInfo> objects;

    // Without a checked object list nothing is touched.
    if (!readCheckedObjects (objects))
        return;

    juce::var choice;
    juce::String appName, appUuid;
    {
        // The manifest's fields are copied under its lock and used afterwards without it.
        const juce::ScopedLock sl (ManifestProperties::getLock());
        const auto root = manifest.getValueTree();
        choice = root.getProperty (Ids::SelectedUninstallOptions);
        appName = root[Ids::AppName].toString();
        appUuid = root[Ids::AppUuid].toString();
    }

    const auto toRemove = UninstallSelection::selectObjects (objects, choice);
    const auto& platform = owner.getPlatform();
    // Every object's mapped destination becomes shared, including objects that are kept, so a
    // destination folder itself is not removed as an emptied parent.
    sharedFolders = platform.getProtectedFolders();

    for (const auto& object : objects)
        if (const auto destination = InstallPaths::resolveDestination (object.defaultInstallPath, platform);
            destination.kind == Platform::Destination::mapped)
            sharedFolders.addIfNotAlreadyThere (destination.file);

    const auto& words = UninstallEntryWords::of (platform);
    log ("Starting deinstallation...");
    log (UninstallEntryWords::fill (words.lookingFor, appName, appUuid));
    auto found = false;
    // found is false when the entry is missing; it later decides whether self-deletion may run.
    const auto entry = findEntry (appName, appUuid, found);
    log ("Uninstalling: " + entry.displayName + " v" + entry.displayVersion);
    log ("Company: " + entry.publisher);
    log ("AppUUID: " + entry.appUuid);

    juce::StringArray removed;
    // Checked before each object and once after the loop. On a stop it ends the run with the names
    // removed so far, e.g. {"A", "B"} gives "A, B were removed before the stop, the rest was left
    // as it was", and one name takes "was".
    const auto stopped = [this, &removed]
    {
        if (!shouldStop())
            return false;

        endStopped (removed.isEmpty() ? juce::String ("nothing changed")
                                      : removed.joinIntoString (", ") + (removed.size() == 1 ? " was" : " were")
                                            + " removed before the stop, the rest was left as it was");
        return true;
    };

    // Set when any selected object's item was present, even if deleting it then failed.
    auto anyInstalled = false;

    for (const auto& object : toRemove)
    {
        if (stopped())
            return;

        if (removeObject (entry, object, appUuid))
        {
            anyInstalled = true;
            removed.add (object.objectName);
        }
    }

    if (stopped())
        return;

    // Runs after all objects, so the install location can be empty by now.
    removeInstallLocation (entry);

    log (words.removing);
    pause (1000);
    // The entry is removed even when nothing was installed, so an entry left without files is
    // still cleared.
    log (removeUninstallRegistryEntry (owner.getPlatform(), appUuid) ? words.removed : words.notRemoved);
    pause (1000);

    if (!anyInstalled)
        errors.add ("Uninstallation failed: " + appName + " is not installed.");

    // Runs even when errors were recorded; its own conditions decide whether the script starts.
    startSelfDeletion (entry, found);

    // A thread told to exit skips the closing step.
    if (!threadShouldExit())
        endInstallerProcess();
}

UninstallRegistryEntry Deinstallation::findEntry (const juce::String& appName, const juce::String& appUuid, bool& found)
{
    const auto& words = UninstallEntryWords::of (owner.getPlatform());
    auto entry = readUninstallRegistryEntry (owner.getPlatform(), appUuid);
    log (words.entryHeading);
    log ("AppName: " + entry.displayName);
    log ("AppUuid: " + entry.appUuid);
    pause (1500);
    // The display name alone decides whether the entry was found.
    found = entry.displayName.isNotEmpty();

    if (found)
        return entry;

    log (UninstallEntryWords::fill (words.notFound, appName));
    UninstallRegistryEntry fromManifest;
    fromManifest.displayName = appName;
    fromManifest.displayVersion = manifest.getAppVersion();
    fromManifest.publisher = manifest.getCompanyName();
    fromManifest.appUuid = appUuid;
    return fromManifest;
}

bool Deinstallation::removeObject (const UninstallRegistryEntry& entry, const ManifestProperties::ObjectInfo& object,
                                   const juce::String& appUuid)
{
    const auto target = getInstallTargetPath (entry, object, owner.getPlatform());

    if (target.kind != Platform::Destination::mapped)
    {
        log ("Skipping " + object.objectName + ": not available on this platform");
        return false;
    }

    const auto path = target.file;

    // A swap that a stopped installation left half done is put right before anything is deleted.
    StagedInstall::recover (path.getParentDirectory(), appUuid, owner.getPlatform());
    const auto extension = path.getFileExtension();

    // The pre-uninstall command runs only for an existing file: the quoted path, followed by the
    // object's arguments when it has any.
    if (object.runPreUninstall)
    {
        if (path.existsAsFile())
        {
            log ("Running pre-uninstall action for " + object.objectName + "...");
            runCommandAndLogOutput (
                path.getFullPathName().quoted()
                    + (object.preUninstallArgs.isEmpty() ? juce::String() : " " + object.preUninstallArgs),
                *this, [this] (const juce::String& line) { log (line); });
        }
        else
        {
            log ("Skipping pre-uninstall action for " + object.objectName + ": file not found at "
                 + path.getFullPathName());
        }
    }

    // A target that is itself a shared folder is never deleted, even though it exists.
    const auto there = existsOrLinks (path) && !isShared (path);

    if (there)
    {
        log ("Deleting " + path.getFullPathName());
        deleteItem (path);
    }
    else
    {
        log ("Skipping " + object.objectName + ": it is not installed in " + nearestFolder (path).getFullPathName());
    }

    // The parent is tried only after a deletion. An extension containing "vst3" or "aaxplugin"
    // (such as ".vst3") keeps its parent even when it is emptied.
    if (there && !extension.contains ("vst3") && !extension.contains ("aaxplugin"))
        removeFolderIfEmpty (path.getParentDirectory(), "Deleting empty directory: ");

    pause (2000);
    // Reports whether the item was present, not whether deleting it succeeded.
    return there;
}

void Deinstallation::deleteItem (const juce::File& item)
{
    std::error_code error;
    // remove_all with an error_code does not throw. It removes a symbolic link itself rather than
    // what it points to, and a missing path is not an error.
    std::filesystem::remove_all (item.getFullPathName().toStdString(), error);

    if (error)
        errors.add ("Error uninstalling " + item.getFullPathName()
                    + ".\nSystem message: " + juce::String (error.message()));
}

bool Deinstallation::isShared (const juce::File& folder) const
{
    return UninstallScripts::isSharedFolder (folder, sharedFolders);
}

void Deinstallation::removeFolderIfEmpty (const juce::File& folder, const juce::String& logPrefix)
{
    // Only an existing, empty, unshared folder is deleted; any child file or folder keeps it.
    if (folder == juce::File() || !folder.isDirectory() || isShared (folder)
        || folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        return;

    log (logPrefix + folder.getFullPathName());
    folder.deleteFile();
}

void Deinstallation::removeInstallLocation (const UninstallRegistryEntry& entry)
{
    auto& platform = owner.getPlatform();
    // An install location the platform would not map as it stands becomes empty here, so both the
    // icon lookup and the folder deletion work only with a placed path.
    const auto location = placed (entry.installLocation, platform);

    // The icon file is found from the entry's key path and the location. Its attributes are reset
    // through the platform before it is deleted.
    if (const auto icon = platform.getUninstallIconFile (platform.getUninstallKeyPath (entry.appUuid), location);
        icon != juce::File() && icon.existsAsFile())
    {
        platform.setFileAttributes (icon, false, false);
        icon.deleteFile();
    }

    // The location is checked only after the icon is gone, so an icon alone does not keep the
    // folder.
    if (location == juce::File() || !location.isDirectory() || isShared (location)
        || location.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        return;

    log ("Deleting directory: " + location.getFullPathName());
    location.deleteFile();
}

void Deinstallation::startSelfDeletion (const UninstallRegistryEntry& entry, bool entryFound)
{
    // Self-deletion needs a found entry and a known program that is not the platform's default
    // uninstaller. The program must also be the entry's uninstaller or lie inside its install
    // location.
    const auto program = owner.getPlatform().getExecutableFile();
    const auto location = entry.installLocation;

    // The platform's own uninstaller is this program as the user keeps it: it stays.
    if (!entryFound || program == juce::File() || program == owner.getPlatform().getDefaultUninstaller().program
        || (program != entry.uninstaller && (location == juce::File() || !program.isAChildOf (location))))
        return;

    // The folder goes too only when the program sits directly in it: /App/Uninstall.exe with
    // location /App removes /App, while /App/bin/Uninstall.exe keeps it.
    const auto alsoDeleteFolder = location.isDirectory() && program.getParentDirectory() == location;
    const auto error = UninstallScripts::startSelfDeletionScript (owner.getPlatform(), alsoDeleteFolder,
                                                                  [this] (const juce::String& line) { log (line); });

    // A failure to start the script is recorded but does not undo anything already removed.
    if (error.isNotEmpty())
        errors.add (error);
}
} // namespace ZibWorks
