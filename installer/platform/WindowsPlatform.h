#pragma once

#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** The installer's platform layer on Windows: the shell's special folders, the Administrators
    group check, the "runas" relaunch, the registry below HKEY_LOCAL_MACHINE, file attributes,
    shell links, the command interpreter for batch scripts and the shell's default applications.
    Compiled on Windows only. The manifest's folders are used as they are written. */
class WindowsPlatform : public Platform
{
public:
    juce::File getUserAppDataFolder() const override;
    juce::File getCommonAppDataFolder() const override;
    juce::File getTemporaryFolder() const override;
    juce::File getStartMenuFolder() const override;
    juce::File getExecutableFile() const override;
    int getProcessId() const override;
    Destination mapManifestPath (const juce::String& path) const override;
    juce::Array<juce::File> getProtectedFolders() const override;

    juce::File getApplicationSupportFolder() const override;

    bool isRunningElevated() const override;
    RelaunchResult relaunchElevated (const juce::StringArray& arguments) override;

    bool keepsEntriesInRegistry() const override { return true; }
    juce::String getUninstallKeyPath (const juce::String& appUuid) const override;
    juce::File getUninstallIconFile (const juce::String& keyPath, const juce::File& installLocation) const override;
    Uninstaller getDefaultUninstaller() const override { return {}; }

    bool createRegistryKey (const juce::String& keyPath) override;
    bool setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text) override;
    RegistryValue readRegistryValue (const juce::String& keyPath, const juce::String& name) const override;
    bool deleteRegistryKey (const juce::String& keyPath) override;

    RenameResult movePath (const juce::File& from, const juce::File& to) override;

    /** Windows has no such swap: the callers use two moves. */
    RenameResult exchangePaths (const juce::File&, const juce::File&) override
    {
        return {RenameResult::unsupported, {}};
    }

    /** Flushes a file's buffers; a folder has none to flush here. */
    bool flushToDisk (const juce::File& fileOrFolder) override;

    bool setFileAttributes (const juce::File& file, bool readOnly, bool hidden) override;
    bool createShortcut (const juce::File& target, const juce::File& shortcut,
                         const juce::String& description) override;
    bool startDetachedScript (const juce::File& script) override;
    bool openWithDefaultApplication (const juce::File& file) override;
};
} // namespace ZibWorks
