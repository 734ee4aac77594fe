#pragma once

#include "installer/platform/Platform.h"
#include "installer/platform/RegistryFileStore.h"

namespace ZibWorks
{
/** The installer's platform layer on Linux and other POSIX systems.

    A user installs into their own folders and root into the system's, so no run needs elevation:
    isRunningElevated() answers true and a relaunch is never tried. The manifest's Windows folders
    are mapped: the VST3 folder becomes ~/.vst3 for a user and <prefix>/lib/vst3 for root; the user's
    application-data folder is $XDG_CONFIG_HOME (~/.config); the common one, which also holds the
    registry file store, is $XDG_DATA_HOME (~/.local/share) for a user and <prefix>/share for root;
    the temporary folder is JUCE's. Any other drive path has no place here. An absolute POSIX path
    is used as it is. Programs keep their own files directly in the application-data folder.

    Uninstall entries lie in the file store ("Zib Works/Uninstall/<AppUuid>.key" in the data folder,
    the entry's icon in the key's folder); an entry names this program, with "--uninstall", when the
    manifest has no uninstaller of its own. Paths are swapped with renameat2's exchange.

    With a sandbox folder, every mapped folder lies below it (its absolute path repeated inside the
    sandbox), and a path outside the sandbox is refused.

    There is no Start menu, batch scripts are never started, and a file is opened with xdg-open.
*/
class PosixPlatform : public Platform
{
public:
    /** The system's own folders belong to root; everyone else gets their own. */
    PosixPlatform (const juce::File& sandboxFolder, bool installForSystem);

    /** The sandbox named by "--sandbox=<folder>" among the arguments or by the environment variable
        KESTRA_INSTALLER_SANDBOX (a relative folder is taken from the working folder); none when
        neither names one. */
    static juce::File findSandbox (const juce::StringArray& arguments);

    /** The prefix of locally installed software. */
    static constexpr const char* localPrefix = "/usr/local";

    juce::File getUserAppDataFolder() const override;
    juce::File getCommonAppDataFolder() const override;
    juce::File getTemporaryFolder() const override;
    juce::File getStartMenuFolder() const override;
    juce::File getExecutableFile() const override;
    int getProcessId() const override;
    Destination mapManifestPath (const juce::String& path) const override;
    juce::Array<juce::File> getProtectedFolders() const override;

    juce::File getApplicationSupportFolder() const override { return getUserAppDataFolder(); }

    bool isRunningElevated() const override { return true; }
    RelaunchResult relaunchElevated (const juce::StringArray&) override { return RelaunchResult::failed; }

    bool keepsEntriesInRegistry() const override { return false; }
    juce::String getUninstallKeyPath (const juce::String& appUuid) const override;
    juce::File getUninstallIconFile (const juce::String& keyPath, const juce::File& installLocation) const override;
    Uninstaller getDefaultUninstaller() const override;

    bool createRegistryKey (const juce::String& keyPath) override;
    bool setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text) override;
    RegistryValue readRegistryValue (const juce::String& keyPath, const juce::String& name) const override;
    bool deleteRegistryKey (const juce::String& keyPath) override;

    RenameResult movePath (const juce::File& from, const juce::File& to) override;
    RenameResult exchangePaths (const juce::File& first, const juce::File& second) override;
    bool flushToDisk (const juce::File& fileOrFolder) override;

    bool setFileAttributes (const juce::File& file, bool readOnly, bool hidden) override;
    bool createShortcut (const juce::File&, const juce::File&, const juce::String&) override { return false; }
    bool startDetachedScript (const juce::File&) override { return false; }
    bool openWithDefaultApplication (const juce::File& file) override;

    const juce::File& getSandbox() const noexcept { return sandbox; }

private:
    /** An absolute path of this machine, moved into the sandbox when there is one. */
    juce::File place (const juce::File& machinePath) const;

    /** The absolute folder that an environment variable names, else an empty path. */
    static juce::File absoluteFolderOf (const char* variable);

    /** A folder named by an environment variable, else the fallback below the home folder. */
    static juce::File xdgFolder (const char* variable, const char* fallbackBelowHome);

    juce::File sandbox;
    bool forSystem;
    RegistryFileStore registry;
};
} // namespace ZibWorks
