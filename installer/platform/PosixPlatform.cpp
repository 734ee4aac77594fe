/*
 * Maps the installer's Windows-shaped requests onto a POSIX system. Every machine folder passes
 * through place(), which repeats its absolute path inside the sandbox when one is set, while
 * manifest paths are checked against the sandbox and used as they are. The registry file store is
 * rooted at "Zib Works" in the common data folder, so it moves with forSystem and the sandbox.
 * Renames go through renameat and renameat2, flushing through fsync, and values are read from
 * environment variables on each call rather than stored.
 */
#include "installer/platform/PosixPlatform.h"

#include "common/DetachedProcess.h"
#include "installer/InstallerVocabulary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ZibWorks
{
namespace
{
// Compared after backslashes become slashes, and case-sensitively: "c:/Program Files/Common
// Files/VST3" does not match, so it falls through to isDrivePath and comes back unavailable.
const juce::String windowsVst3Folder{"C:/Program Files/Common Files/VST3"};

// Only a whole ".." step counts: "a/../b" gives true, while "a..b/c" gives false.
bool hasParentStep (const juce::String& path)
{
    return juce::StringArray::fromTokens (path, "/", "").contains ("..");
}

// "D:/x" gives true; "/D:" and "D" give false, since the letter must come first and be followed by
// a colon.
bool isDrivePath (const juce::String& path)
{
    return path.length() >= 2 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':';
}
} // namespace

// The registry root is computed from getCommonAppDataFolder() while the object is being built, so
// sandbox and forSystem must be declared before registry for this to see their values. When the
// data folder is empty, the store gets an empty root and refuses every key.
PosixPlatform::PosixPlatform (const juce::File& sandboxFolder, bool installForSystem)
    : sandbox (sandboxFolder)
    , forSystem (installForSystem)
    , registry (getCommonAppDataFolder() == juce::File() ? juce::File()
                                                         : getCommonAppDataFolder().getChildFile ("Zib Works"))
{
}

// The last matching argument wins, because the loop keeps overwriting. The environment variable is
// read only when no argument gives a non-empty value, so "--sandbox=" with nothing after it falls
// back to the variable.
juce::File PosixPlatform::findSandbox (const juce::StringArray& arguments)
{
    juce::String named;

    for (const auto& argument : arguments)
        if (argument.startsWith (Texts::sandboxSwitch))
            named = argument.fromFirstOccurrenceOf (Texts::sandboxSwitch, false, false);

    if (named.isEmpty())
        if (const auto* variable = std::getenv (Texts::sandboxVariable))
            named = juce::String::fromUTF8 (variable);

    if (named.isEmpty())
        return {};

    return juce::File::getCurrentWorkingDirectory().getChildFile (named);
}

// With sandbox /tmp/sb, /usr/local/share becomes /tmp/sb/usr/local/share. An empty path stays
// empty rather than turning into the sandbox itself, so a folder that cannot be found stays
// unfound.
juce::File PosixPlatform::place (const juce::File& machinePath) const
{
    if (machinePath == juce::File() || sandbox == juce::File())
        return machinePath;

    return sandbox.getChildFile (machinePath.getFullPathName().trimCharactersAtStart ("/"));
}

// A relative or empty value is ignored (for an empty one value[0] is the terminator), so
// HOME=relative/dir gives an empty path.
juce::File PosixPlatform::absoluteFolderOf (const char* variable)
{
    if (const auto* value = std::getenv (variable); value != nullptr && value[0] == '/')
        return juce::File (juce::String::fromUTF8 (value));

    return {};
}

// The fallback is used when the variable is unset or relative; with no absolute HOME either, the
// result is empty.
juce::File PosixPlatform::xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    if (const auto folder = absoluteFolderOf (variable); folder != juce::File())
        return folder;

    const auto home = absoluteFolderOf ("HOME");
    return home == juce::File() ? juce::File() : home.getChildFile (fallbackBelowHome);
}

juce::File PosixPlatform::getUserAppDataFolder() const
{
    return place (xdgFolder ("XDG_CONFIG_HOME", ".config"));
}

juce::File PosixPlatform::getCommonAppDataFolder() const
{
    // Root's common folder is /usr/local/share; it ignores XDG_DATA_HOME.
    if (forSystem)
        return place (juce::File (localPrefix).getChildFile ("share"));

    return place (xdgFolder ("XDG_DATA_HOME", ".local/share"));
}

juce::File PosixPlatform::getTemporaryFolder() const
{
    // The temporary folder moves into the sandbox too, so a sandboxed run writes nothing outside
    // it.
    return place (juce::File::getSpecialLocation (juce::File::tempDirectory));
}

juce::File PosixPlatform::getStartMenuFolder() const
{
    return {};
}

juce::File PosixPlatform::getExecutableFile() const
{
    // Not passed through place(): the executable is the real file that is running, even in a
    // sandbox.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

int PosixPlatform::getProcessId() const
{
    return (int) ::getpid();
}

Platform::Destination PosixPlatform::mapManifestPath (const juce::String& path) const
{
    // Normalising first lets manifests written with backslashes match the VST3 folder and the
    // checks below.
    const auto normalised = path.replaceCharacter ('\\', '/');

    // This must come before the drive test, because the VST3 folder is itself a drive path. The
    // "/" suffix keeps ".../VST3x" from matching.
    if (normalised == windowsVst3Folder || normalised.startsWith (windowsVst3Folder + "/"))
    {
        // For "C:\Program Files\Common Files\VST3\Zib\A.vst3", rest is "Zib/A.vst3", so a user
        // gets $HOME/.vst3/Zib/A.vst3, placed in the sandbox if there is one.
        const auto rest = normalised.substring (windowsVst3Folder.length()).trimCharactersAtStart ("/");
        const auto home = absoluteFolderOf ("HOME");
        const auto folder = forSystem ? juce::File (localPrefix).getChildFile ("lib/vst3")
                                      : (home == juce::File() ? juce::File() : home.getChildFile (".vst3"));

        // Refused, not unavailable: a user without an absolute HOME has no VST3 folder, and a ".."
        // in rest could climb out of the mapped folder.
        if (folder == juce::File() || hasParentStep (rest))
            return {Destination::refused, {}};

        return {Destination::mapped, place (rest.isEmpty() ? folder : folder.getChildFile (rest))};
    }

    if (isDrivePath (normalised))
        return {Destination::unavailable, {}};

    if (!normalised.startsWithChar ('/'))
        return {Destination::refused, {}};

    if (hasParentStep (normalised))
        return {Destination::refused, {}};

    const juce::File file (normalised);

    // Outside the VST3 branch, absolute paths are not moved by place(); in a sandbox they must be
    // the sandbox or lie below it.
    if (sandbox != juce::File() && file != sandbox && !file.isAChildOf (sandbox))
        return {Destination::refused, {}};

    return {Destination::mapped, file};
}

juce::Array<juce::File> PosixPlatform::getProtectedFolders() const
{
    const auto home = absoluteFolderOf ("HOME");
    const juce::File prefix (localPrefix);
    // The user-folder entries are resolved without place(), and only in the loop below are all
    // entries moved into the sandbox, so each protected entry names where the mapped folders
    // actually lie.
    juce::Array<juce::File> machineFolders{prefix,
                                           prefix.getChildFile ("lib"),
                                           prefix.getChildFile ("lib/vst3"),
                                           prefix.getChildFile ("share"),
                                           xdgFolder ("XDG_CONFIG_HOME", ".config"),
                                           xdgFolder ("XDG_DATA_HOME", ".local/share"),
                                           juce::File::getSpecialLocation (juce::File::tempDirectory)};

    // The home folders are added only when HOME is an absolute path; an unresolved xdgFolder entry
    // is empty and is skipped below.
    if (home != juce::File())
        machineFolders.addArray ({home, home.getChildFile (".vst3"), home.getChildFile (".local")});

    juce::Array<juce::File> folders;

    for (const auto& folder : machineFolders)
        if (folder != juce::File())
            folders.addIfNotAlreadyThere (place (folder));

    // The sandbox itself is protected, so no run can delete the folder that holds everything else.
    if (sandbox != juce::File())
        folders.addIfNotAlreadyThere (sandbox);

    return folders;
}

juce::String PosixPlatform::getUninstallKeyPath (const juce::String& appUuid) const
{
    // The backslash matches the store's splitting, so the key becomes the file
    // Uninstall/<appUuid>.key below the store's root.
    return "Uninstall\\" + appUuid;
}

juce::File PosixPlatform::getUninstallIconFile (const juce::String& keyPath, const juce::File&) const
{
    // The icon lies in the key's sub-key folder, for example <root>/Uninstall/<uuid>/icon.ico,
    // whatever the install location; a refused key gives an empty path.
    const auto folder = registry.getKeyFolder (keyPath);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("icon.ico");
}

Platform::Uninstaller PosixPlatform::getDefaultUninstaller() const
{
    const auto program = getExecutableFile();

    // An empty Uninstaller means no entry can be listed without the manifest's own uninstaller.
    if (program == juce::File())
        return {};

    // The quiet form is the uninstall switch followed by the headless switch, separated by a
    // space.
    return {program, Texts::uninstallSwitch, juce::String (Texts::uninstallSwitch) + " " + Texts::headlessSwitch};
}

bool PosixPlatform::createRegistryKey (const juce::String& keyPath)
{
    return registry.createKey (keyPath);
}

bool PosixPlatform::setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text)
{
    return registry.setValue (keyPath, name, text);
}

Platform::RegistryValue PosixPlatform::readRegistryValue (const juce::String& keyPath, const juce::String& name) const
{
    return registry.readValue (keyPath, name);
}

bool PosixPlatform::deleteRegistryKey (const juce::String& keyPath)
{
    return registry.deleteKey (keyPath);
}

Platform::RenameResult PosixPlatform::movePath (const juce::File& from, const juce::File& to)
{
    // rename() replaces an existing target, so the target is checked first; isSymbolicLink()
    // catches a dangling link, for which exists() is false.
    if (to.exists() || to.isSymbolicLink())
        return {RenameResult::failed, to.getFullPathName() + " already exists"};

    if (::renameat (AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8()) == 0)
        return {};

    return {RenameResult::failed, juce::String (std::strerror (errno))};
}

Platform::RenameResult PosixPlatform::exchangePaths (const juce::File& first, const juce::File& second)
{
    if (::renameat2 (AT_FDCWD, first.getFullPathName().toRawUTF8(), AT_FDCWD, second.getFullPathName().toRawUTF8(),
                     RENAME_EXCHANGE)
        == 0)
        return {};

    // errno is copied at once, because strerror and the String construction may change it.
    const auto error = errno;

    // These codes mean the kernel or the file system lacks RENAME_EXCHANGE, so the caller is told
    // unsupported and can take another path, since nothing was changed.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP)
        return {RenameResult::unsupported, juce::String (std::strerror (error))};

    return {RenameResult::failed, juce::String (std::strerror (error))};
}

bool PosixPlatform::flushToDisk (const juce::File& fileOrFolder)
{
    // O_NOFOLLOW makes a symbolic link fail to open, which returns false. A read-only descriptor
    // also opens a folder, and fsync on it writes the folder's entries, so a finished rename
    // reaches the disk.
    const auto descriptor = ::open (fileOrFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

    if (descriptor < 0)
        return false;

    // The descriptor is closed whether or not fsync succeeded.
    const auto flushed = ::fsync (descriptor) == 0;
    ::close (descriptor);
    return flushed;
}

// The hidden flag has no effect here.
bool PosixPlatform::setFileAttributes (const juce::File& file, bool readOnly, bool)
{
    // Folders are reported as done without being touched; a path that is neither a folder nor a
    // file gives false.
    if (file.isDirectory())
        return true;

    return file.existsAsFile() && file.setReadOnly (readOnly, false);
}

bool PosixPlatform::openWithDefaultApplication (const juce::File& file)
{
    return Tessavon::DetachedProcess::openWithDesktop (file.getFullPathName());
}
} // namespace ZibWorks
