#pragma once

#include "installer/InstallerProcess.h"
#include "installer/ResourceTable.h"

namespace ZibWorks
{
/** The worker that installs or repairs the product.

    Its run waits for the working manifest's objects and checks them, joins the payload and checks
    it against what the build recorded, and installs the archive of each object into the object's
    folder all or nothing (see StagedInstall), passing over objects that have no place on this
    platform. After an object has installed it runs the object's post-install command. Then it
    writes the uninstall script, the uninstall entry and the Start-menu shortcut where the manifest
    asks for them, and ends with the worker's end handling. An object without an archive, a failed
    write, a damaged payload and a run that installs nothing end with errors.

    A stop request is seen between archive entries, after every block written and once an item has
    taken its place; the run then removes its staging folder (putting the installed item back) and,
    when a signal asked for the stop, ends with "Stopped by <signal>: ..." (see InstallerProcess).
    Staging folders of stopped runs are recovered first. Where the manifest names no uninstaller,
    the entry names the platform's own (this program, on POSIX). The run holds the manifest lock
    only while it reads the manifest. Worker thread; the owner makes it on the message thread.
*/
class Installation : public InstallerProcess
{
public:
    explicit Installation (AppInstaller& owner, const ResourceTable& resources = ResourceTable::getCompiledIn(),
                           PauseFunction pauseFunction = {});
    ~Installation() override;

    /** The payload archive: the table's pieces joined in their natural order, or its whole archive
        when it has no pieces. Throws std::bad_alloc when the memory cannot be had. */
    juce::MemoryBlock assemblePayload() const;

    /** Writes the uninstall script that removes the files and the entry at the key; records the
        error when its text is unsafe. */
    void writeUninstallBatScript (const juce::File& batchFile, const juce::StringArray& files,
                                  const juce::String& registryKey);

protected:
    /** Whether the run is to stop. */
    virtual bool stopRequested();

private:
    /** What one run finds out as it goes. */
    struct RunState
    {
        juce::String appName, appVersion, appUuid, companyName, webLink;
        juce::File installationFolder, mainApplication, uninstaller;
        juce::String uninstallArguments, quietUninstallArguments;
        juce::StringArray extraPaths;
        juce::StringArray installedItems; // names, in the order installed
        juce::Array<juce::File> destinations;
        int installedObjects = 0;
    };

    void run() override;

    /** What a stop leaves changed: "nothing changed", or the items installed before it. */
    static juce::String describeChanges (const RunState& state);

    RunState startRun (const juce::Array<ManifestProperties::ObjectInfo>& objects);

    /** The checked payload, or an empty block after recording why there is none. */
    juce::MemoryBlock loadPayload();

    /** Installs the object's archives; false when the run is to stop. */
    bool installObject (juce::ZipFile& archive, const ManifestProperties::ObjectInfo& object, RunState& state);

    /** Logs and records one object's result. */
    void reportFailure (const juce::File& target, const juce::String& message);

    void writeRegistryEntry (const RunState& state);
    void addStartMenuShortcut (const RunState& state);

    /** The registry writer's error, on the worker thread. */
    void handleRegistryError (const juce::String& message);

    const ResourceTable& resources;
    juce::Array<juce::File> sharedFolders;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Installation)
    JUCE_DECLARE_NON_COPYABLE (Installation)
};
} // namespace ZibWorks
