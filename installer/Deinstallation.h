#pragma once

#include "installer/InstallerProcess.h"
#include "installer/UninstallRegistryEntry.h"
#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** The worker that uninstalls the product.

    Its run picks the objects to remove (see UninstallSelection), reads the uninstall entry and
    deletes each object's own item, in order, after its pre-uninstall command; without an entry it
    uses the manifest's destinations. It removes only what the installation made: an emptied parent
    folder (never one beside a "vst3" or "aaxplugin" item), the install location's icon and the
    install location itself only when they are empty, never a shared folder (the platform's
    protected folders, the manifest's destinations, roots). Then it removes the entry and, when the
    program runs as the entry's uninstaller, starts the script that deletes the program once it has
    ended (never the platform's own uninstaller, this program). A deletion that fails, and a run that
    finds nothing installed, end with errors. A stop is seen before each object and before the entry
    is removed; when a signal asked for it, the run ends with "Stopped by <signal>: ...". Its words
    about the entry are those of the platform's store. Worker thread; the owner makes it on the
    message thread.
*/
class Deinstallation : public InstallerProcess
{
public:
    explicit Deinstallation (AppInstaller& owner, PauseFunction pauseFunction = {});
    ~Deinstallation() override;

private:
    void run() override;

    /** The entry, or without one the manifest's names with no install location and no extra paths. */
    UninstallRegistryEntry findEntry (const juce::String& appName, const juce::String& appUuid, bool& found);

    /** Removes one object's item, after recovering a swap that a stopped installation left beside
        it; true when the item was there. */
    bool removeObject (const UninstallRegistryEntry& entry, const ManifestProperties::ObjectInfo& object,
                       const juce::String& appUuid);

    /** Deletes the item with everything in it; records the error when that fails. */
    void deleteItem (const juce::File& item);

    /** Removes the folder when it is empty and not shared. */
    void removeFolderIfEmpty (const juce::File& folder, const juce::String& logPrefix);

    bool isShared (const juce::File& folder) const;

    void removeInstallLocation (const UninstallRegistryEntry& entry);
    void startSelfDeletion (const UninstallRegistryEntry& entry, bool entryFound);

    juce::Array<juce::File> sharedFolders;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Deinstallation)
    JUCE_DECLARE_NON_COPYABLE (Deinstallation)
};

/** Where the object is installed: the entry's extra path of that item (by full path, else by name),
    for the main application its item in the entry's install location when that exists, else the
    item in the object's destination (its archive name without ".zip"). Not mapped when the
    destination has no place on this platform or is refused. */
Platform::Destination getInstallTargetPath (const UninstallRegistryEntry& entry,
                                            const ManifestProperties::ObjectInfo& object, const Platform& platform);
} // namespace ZibWorks
