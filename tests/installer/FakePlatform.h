#pragma once

#include "installer/platform/Platform.h"

#include <map>

namespace KestraTest
{
/** A platform layer for tests: its folders lie below a root folder, its registry is in memory, it
    records every call by name (with its main argument) and fails a call on request. Drive paths of
    the manifest map below the root ("C:/a" becomes <root>/C/a); an absolute path inside the root is
    used as it is, any other path is refused. Any thread. */
class FakePlatform : public ZibWorks::Platform
{
public:
    explicit FakePlatform (const juce::File& rootFolder);

    bool elevated = true;
    RelaunchResult relaunchResult = RelaunchResult::started;
    juce::File userAppData, commonAppData, temporary, startMenu, executable;
    int processId = 4242;

    /** What getProtectedFolders answers: the root, the special folders and the drive's shared
        program folders ("C:/Program Files" and its "Common Files") below the root. */
    juce::Array<juce::File> protectedFolders;

    /** Entries in the registry (with its words and the Windows key), or in a file store. */
    bool entriesInRegistry = true;

    /** What getDefaultUninstaller answers: none. */
    Uninstaller defaultUninstaller;

    /** Whether exchangePaths swaps (through a third name) or answers that it cannot. */
    bool canExchange = true;

    /** The named call fails at its given occurrence counted from now (1: the next one). A failing
        call answers false, an empty path, "not found" or "failed", and changes nothing. */
    void failCall (const juce::String& name, int occurrence = 1);

    /** The calls made, each as its name followed by a blank and its main argument. */
    juce::StringArray getCalls() const;
    int countCalls (const juce::String& name) const;

    juce::File getUserAppDataFolder() const override;
    juce::File getCommonAppDataFolder() const override;
    juce::File getTemporaryFolder() const override;
    juce::File getStartMenuFolder() const override;
    juce::File getExecutableFile() const override;
    int getProcessId() const override { return processId; }
    Destination mapManifestPath (const juce::String& path) const override;
    juce::Array<juce::File> getProtectedFolders() const override;
    juce::File getApplicationSupportFolder() const override;
    bool isRunningElevated() const override;
    RelaunchResult relaunchElevated (const juce::StringArray& arguments) override;
    bool keepsEntriesInRegistry() const override { return entriesInRegistry; }
    juce::String getUninstallKeyPath (const juce::String& appUuid) const override;
    juce::File getUninstallIconFile (const juce::String& keyPath, const juce::File& installLocation) const override;
    Uninstaller getDefaultUninstaller() const override { return defaultUninstaller; }
    bool createRegistryKey (const juce::String& keyPath) override;
    bool setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text) override;
    RegistryValue readRegistryValue (const juce::String& keyPath, const juce::String& name) const override;
    bool deleteRegistryKey (const juce::String& keyPath) override;
    RenameResult movePath (const juce::File& from, const juce::File& to) override;
    RenameResult exchangePaths (const juce::File& first, const juce::File& second) override;
    bool flushToDisk (const juce::File& fileOrFolder) override;
    bool setFileAttributes (const juce::File& file, bool readOnly, bool hidden) override;
    bool createShortcut (const juce::File& target, const juce::File& shortcut,
                         const juce::String& description) override;
    bool startDetachedScript (const juce::File& script) override;
    bool openWithDefaultApplication (const juce::File& file) override;

    const juce::File root;

private:
    /** Records the call; false when it is to fail. */
    bool record (const juce::String& name, const juce::String& argument) const;

    juce::CriticalSection lock;
    mutable juce::StringArray calls;
    mutable std::map<juce::String, juce::Array<int>> failures; // remaining calls before each failure
    std::map<juce::String, std::map<juce::String, juce::String>> registry;
};
} // namespace KestraTest
