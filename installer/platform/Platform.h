#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** Everything the installer asks of the operating system: special folders and where the manifest's
    folders lie, administrator rights and the elevated relaunch, the registry and where uninstall
    entries lie, renames that swap and flushing to disk, file attributes, shortcuts, starting a
    batch script and opening a file with its default application.

    The Windows implementation calls the system; the POSIX one maps folders into the user's or the
    system's places and never needs elevation; tests use a fake. A special folder that cannot be
    found is an empty path. The calls may come from any thread; implementations keep no state that
    two calls share, apart from the registry file store, which serialises its own writes.
*/
class Platform
{
public:
    virtual ~Platform() = default;

    /** The current user's application-data folder. */
    virtual juce::File getUserAppDataFolder() const = 0;

    /** The application-data folder common to all users. */
    virtual juce::File getCommonAppDataFolder() const = 0;

    virtual juce::File getTemporaryFolder() const = 0;

    /** The folder that holds the Start-menu program groups; it may not exist. */
    virtual juce::File getStartMenuFolder() const = 0;

    /** The running program's own file; an empty path when it cannot be found. */
    virtual juce::File getExecutableFile() const = 0;

    /** The system's identifier of this process. */
    virtual int getProcessId() const = 0;

    /** Where a folder of the manifest (placeholders already expanded) lies on this machine. */
    struct Destination
    {
        enum Kind
        {
            mapped,      // file is the folder to use
            unavailable, // the folder has no place on this platform: the object is passed over
            refused      // the folder lies outside the run's sandbox, or is not an absolute path
        };

        Kind kind = unavailable;
        juce::File file;
    };

    virtual Destination mapManifestPath (const juce::String& path) const = 0;

    /** Folders that no run deletes, whatever a manifest or an uninstall entry names: where the
        manifest's folders and the special folders lie, the shared program folders and the home
        folder. Roots of the file system are tested apart by the callers. */
    virtual juce::Array<juce::File> getProtectedFolders() const = 0;

    /** Where programs keep their own files (the installer's window flag, its crash logs): the
        user's application-data folder, or a folder inside it. */
    virtual juce::File getApplicationSupportFolder() const = 0;

    /** Whether the process has administrator rights. */
    virtual bool isRunningElevated() const = 0;

    enum class RelaunchResult
    {
        started,     // the elevated copy runs
        declined,    // the user declined the elevation prompt
        failed,      // the system could not start it
        noExecutable // the program's own file could not be found: nothing was tried
    };

    /** Starts the program's own file with administrator rights and the given arguments. */
    virtual RelaunchResult relaunchElevated (const juce::StringArray& arguments) = 0;

    /** One string value of a registry key. */
    struct RegistryValue
    {
        bool found = false;
        juce::String text;
        int errorCode = 0; // the system's error code when not found
    };

    /** Whether uninstall entries lie in the system's registry (the runs then use its words), or
        in the platform's own file store. */
    virtual bool keepsEntriesInRegistry() const = 0;

    /** The key of a product's uninstall entry. */
    virtual juce::String getUninstallKeyPath (const juce::String& appUuid) const = 0;

    /** Where the icon file of the uninstall entry at the key lies, for an installation into the
        folder; an empty path when it has no place. */
    virtual juce::File getUninstallIconFile (const juce::String& keyPath, const juce::File& installLocation) const = 0;

    /** The program that an uninstall entry names when no object of the manifest uninstalls, with
        its arguments and its quiet ones; an empty file when the platform lists no entry without
        an uninstaller of the manifest. */
    struct Uninstaller
    {
        juce::File program;
        juce::String arguments, quietArguments;
    };

    virtual Uninstaller getDefaultUninstaller() const = 0;

    /** Registry keys below the local machine's root, paths separated by backslashes. */
    virtual bool createRegistryKey (const juce::String& keyPath) = 0;

    /** False when the key cannot be opened for writing. */
    virtual bool setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text) = 0;
    virtual RegistryValue readRegistryValue (const juce::String& keyPath, const juce::String& name) const = 0;

    /** Deletes the key with all its sub-keys; true when it is gone (also when it never existed). */
    virtual bool deleteRegistryKey (const juce::String& keyPath) = 0;

    /** What a rename of the file system did. */
    struct RenameResult
    {
        enum Kind
        {
            done,
            unsupported, // the file system cannot do it: nothing changed
            failed       // nothing changed; message says why
        };

        Kind kind = done;
        juce::String message;
    };

    /** Moves a file or folder to a path where nothing lies, within one file system. */
    virtual RenameResult movePath (const juce::File& from, const juce::File& to) = 0;

    /** Swaps two files or folders of one file system in one step: each takes the other's place. */
    virtual RenameResult exchangePaths (const juce::File& first, const juce::File& second) = 0;

    /** Writes what the system holds of the file or folder (its entries, for a folder) to the disk;
        false when that failed. */
    virtual bool flushToDisk (const juce::File& fileOrFolder) = 0;

    /** Sets or clears the read-only and hidden attributes of a file. */
    virtual bool setFileAttributes (const juce::File& file, bool readOnly, bool hidden) = 0;

    /** Makes a shortcut file that opens the target. */
    virtual bool createShortcut (const juce::File& target, const juce::File& shortcut,
                                 const juce::String& description) = 0;

    /** Starts the batch script through the command interpreter, detached from this process. */
    virtual bool startDetachedScript (const juce::File& script) = 0;

    virtual bool openWithDefaultApplication (const juce::File& file) = 0;
};
} // namespace ZibWorks
