/*
 * Stands in for the operating system in installer tests. Every folder, the executable and Windows
 * drive paths map into one root folder, and the registry is an in-memory map from key paths to
 * named string values. Most calls go through record, which logs "name argument" for getCalls and
 * countCalls. record also checks countdowns queued by failCall, so a chosen call can be made to
 * fail. The call log, the failures and the registry are all guarded by one lock.
 */
#include "FakePlatform.h"

#include <filesystem>

namespace KestraTest
{
// The protected list names the root, each system folder and both Program Files folders under C.
FakePlatform::FakePlatform (const juce::File& rootFolder)
    : userAppData (rootFolder.getChildFile ("appdata"))
    , commonAppData (rootFolder.getChildFile ("programdata"))
    , temporary (rootFolder.getChildFile ("temp"))
    , startMenu (rootFolder.getChildFile ("startmenu"))
    , executable (rootFolder.getChildFile ("program/Installer.exe"))
    , protectedFolders ({rootFolder, userAppData, commonAppData, temporary, startMenu,
                         rootFolder.getChildFile ("C/Program Files"),
                         rootFolder.getChildFile ("C/Program Files/Common Files")})
    , root (rootFolder)
{
}

// Each call queues a countdown: failCall ("movePath", 2) lets the first movePath pass and fails
// the second, and several occurrences can be queued for one name.
void FakePlatform::failCall (const juce::String& name, int occurrence)
{
    const juce::ScopedLock sl (lock);
    failures[name].add (occurrence);
}

bool FakePlatform::record (const juce::String& name, const juce::String& argument) const
{
    const juce::ScopedLock sl (lock);
    calls.add (name + " " + argument);
    auto failing = false;

    // The decrement comes first so '||' cannot skip it and every countdown for the name moves on
    // each call; a countdown past zero goes negative and never fires again.
    for (auto& remaining : failures[name])
        failing = --remaining == 0 || failing;

    return !failing;
}

juce::StringArray FakePlatform::getCalls() const
{
    const juce::ScopedLock sl (lock);
    return calls;
}

int FakePlatform::countCalls (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    int count = 0;

    // Entries read "name argument", so the text before the first space is the name; none of the
    // recorded names contain spaces.
    for (const auto& call : calls)
        count += call.upToFirstOccurrenceOf (" ", false, false) == name ? 1 : 0;

    return count;
}

juce::File FakePlatform::getUserAppDataFolder() const
{
    // A queued failure makes the folder getters return an empty File.
    return record ("getUserAppDataFolder", {}) ? userAppData : juce::File();
}

juce::File FakePlatform::getCommonAppDataFolder() const
{
    return record ("getCommonAppDataFolder", {}) ? commonAppData : juce::File();
}

juce::File FakePlatform::getTemporaryFolder() const
{
    return record ("getTemporaryFolder", {}) ? temporary : juce::File();
}

juce::File FakePlatform::getStartMenuFolder() const
{
    return record ("getStartMenuFolder", {}) ? startMenu : juce::File();
}

juce::File FakePlatform::getExecutableFile() const
{
    return record ("getExecutableFile", {}) ? executable : juce::File();
}

ZibWorks::Platform::Destination FakePlatform::mapManifestPath (const juce::String& path) const
{
    if (!record ("mapManifestPath", path))
        return {Destination::refused, {}};

    // Example: "C:\Program Files\Brenmoor" becomes "C:/Program Files/Brenmoor", then
    // root/C/Program Files/Brenmoor once the colon after the drive letter is dropped.
    const auto normalised = path.replaceCharacter ('\\', '/');

    if (normalised.length() >= 3 && juce::CharacterFunctions::isLetter (normalised[0])
        && normalised.substring (1, 3) == ":/")
        return {Destination::mapped, root.getChildFile (normalised.substring (0, 1) + normalised.substring (2))};

    // Relative paths become an empty File and are refused, as are absolute paths outside the root.
    const juce::File file (juce::File::isAbsolutePath (normalised) ? normalised : juce::String());

    if (file != juce::File() && (file == root || file.isAChildOf (root)))
        return {Destination::mapped, file};

    return {Destination::refused, {}};
}

juce::Array<juce::File> FakePlatform::getProtectedFolders() const
{
    return protectedFolders;
}

juce::File FakePlatform::getApplicationSupportFolder() const
{
    return record ("getApplicationSupportFolder", {}) ? userAppData.getChildFile ("Application Support") : juce::File();
}

juce::String FakePlatform::getUninstallKeyPath (const juce::String& appUuid) const
{
    return "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + appUuid + "}";
}

juce::File FakePlatform::getUninstallIconFile (const juce::String&, const juce::File& installLocation) const
{
    // The icon sits in the install location; an empty location gives no icon file.
    return installLocation == juce::File() ? juce::File() : installLocation.getChildFile ("icon.ico");
}

bool FakePlatform::isRunningElevated() const
{
    // The recorded result is ignored, so a queued failure does not change the reported elevation.
    record ("isRunningElevated", {});
    return elevated;
}

ZibWorks::Platform::RelaunchResult FakePlatform::relaunchElevated (const juce::StringArray& arguments)
{
    return record ("relaunchElevated", arguments.joinIntoString (" ")) ? relaunchResult : RelaunchResult::failed;
}

bool FakePlatform::createRegistryKey (const juce::String& keyPath)
{
    if (!record ("createRegistryKey", keyPath))
        return false;

    const juce::ScopedLock sl (lock);
    // operator[] creates an empty key, or leaves an existing key's values untouched.
    registry[keyPath];
    return true;
}

bool FakePlatform::setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text)
{
    if (!record ("setRegistryValue", keyPath + "\\" + name))
        return false;

    const juce::ScopedLock sl (lock);
    const auto key = registry.find (keyPath);

    // Values can only be set under a key created first.
    if (key == registry.end())
        return false;

    key->second[name] = text;
    return true;
}

ZibWorks::Platform::RegistryValue FakePlatform::readRegistryValue (const juce::String& keyPath,
                                                                   const juce::String& name) const
{
    RegistryValue result;
    // Error code 2 covers a refused call, a missing key and a missing value alike; only a found
    // value gets 0.
    result.errorCode = 2;

    if (!record ("readRegistryValue", keyPath + "\\" + name))
        return result;

    const juce::ScopedLock sl (lock);
    const auto key = registry.find (keyPath);

    if (key != registry.end())
    {
        if (const auto value = key->second.find (name); value != key->second.end())
        {
            result.found = true;
            result.text = value->second;
            result.errorCode = 0;
        }
    }

    return result;
}

bool FakePlatform::deleteRegistryKey (const juce::String& keyPath)
{
    if (!record ("deleteRegistryKey", keyPath))
        return false;

    const juce::ScopedLock sl (lock);

    for (auto key = registry.begin(); key != registry.end();)
        key = key->first == keyPath || key->first.startsWith (keyPath + "\\") ? registry.erase (key) : std::next (key);

    return true;
}

ZibWorks::Platform::RenameResult FakePlatform::movePath (const juce::File& from, const juce::File& to)
{
    if (!record ("movePath", from.getFullPathName() + " -> " + to.getFullPathName()))
        return {RenameResult::failed, "refused"};

    // An existing destination is never overwritten.
    if (to.exists())
        return {RenameResult::failed, "already exists"};

    std::error_code error;
    std::filesystem::rename (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), error);
    return error ? RenameResult{RenameResult::failed, error.message()} : RenameResult{};
}

ZibWorks::Platform::RenameResult FakePlatform::exchangePaths (const juce::File& first, const juce::File& second)
{
    if (!record ("exchangePaths", first.getFullPathName() + " <-> " + second.getFullPathName()))
        return {RenameResult::failed, "refused"};

    // When canExchange is off, the call reports unsupported without touching either path.
    if (!canExchange)
        return {RenameResult::unsupported, "not on this file system"};

    const auto between = first.getSiblingFile (first.getFileName() + ".exchanging");
    std::error_code error;

    // Swaps through a sibling named after first plus ".exchanging": first moves there, second
    // moves to first, then the sibling moves to second.
    for (const auto& [from, to] : {std::pair (first, between), std::pair (second, first), std::pair (between, second)})
        std::filesystem::rename (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), error);

    return error ? RenameResult{RenameResult::failed, error.message()} : RenameResult{};
}

bool FakePlatform::flushToDisk (const juce::File& fileOrFolder)
{
    // Flushing succeeds only for a path that exists.
    return record ("flushToDisk", fileOrFolder.getFullPathName()) && fileOrFolder.exists();
}

bool FakePlatform::setFileAttributes (const juce::File& file, bool readOnly, bool hidden)
{
    // Only records the request; attributes on disk stay unchanged.
    return record ("setFileAttributes",
                   file.getFullPathName() + (readOnly ? " readOnly" : "") + (hidden ? " hidden" : ""));
}

bool FakePlatform::createShortcut (const juce::File&, const juce::File& shortcut, const juce::String&)
{
    // Leaves an empty file at the shortcut path so tests can check that it exists.
    return record ("createShortcut", shortcut.getFullPathName()) && shortcut.create().wasOk();
}

bool FakePlatform::startDetachedScript (const juce::File& script)
{
    // The script is logged but not run.
    return record ("startDetachedScript", script.getFullPathName());
}

bool FakePlatform::openWithDefaultApplication (const juce::File& file)
{
    return record ("openWithDefaultApplication", file.getFullPathName());
}
} // namespace KestraTest
