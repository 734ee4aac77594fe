/*
 * Writes, reads back and deletes the product's uninstall entry through the platform, which hides
 * whether the entry lives in the registry or in a file store. The writer builds an ordered list of
 * name and text pairs and stops at the first value that cannot be set, removing the key and the
 * icon file again. The string builders make the uninstall commands the writer stores, and
 * findUninstallerIn turns a stored command back into a path for the reader. RegistryReading
 * carries one failure flag across a whole read, and that flag also ends the loop over numbered
 * extra paths.
 */
#include "installer/UninstallRegistry.h"

#include "installer/Console.h"
#include "installer/UninstallEntryWords.h"
#include "installer/platform/RegistryFileStore.h"

#include <vector>

namespace QZ
{
namespace
{
/** The size the file system reports for the path itself: a folder counts 0. */
juce::String estimatedSize (const juce::File& location)
{
    // Only a plain file has a size here; a folder or a missing path gives 0. The count is in
    // thousands of bytes, truncated: 2,500,999 bytes gives "2500".
    const auto bytes = location.existsAsFile() ? location.getSize() : (juce::int64) 0;
    return juce::String (bytes / 1000);
}

/** Writes the icon file; true only when every byte reached it and it was closed. */
bool writeIconFile (ZibWorks::Platform& platform, const juce::File& icon, const void* data, int size)
{
    if (icon.exists())
    {
        // Attributes from an earlier write are cleared so the old icon can be deleted; if the
        // delete fails, nothing new is written.
        platform.setFileAttributes (icon, false, false);

        if (!icon.deleteFile())
            return false;
    }

    // Missing bytes, a zero or negative size, or a parent folder that cannot be made all fail
    // before any file is opened.
    if (data == nullptr || size <= 0 || icon.getParentDirectory().createDirectory().failed())
        return false;

    {
        // The inner scope closes the stream before the size check below, so that check sees the
        // file as it stands on disk.
        juce::FileOutputStream out (icon, 16384);

        if (out.failedToOpen() || !out.write (data, (size_t) size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The length must match exactly, so a short write that the stream did not report still fails.
    return icon.getSize() == size;
}
} // namespace

bool setRegistryValue (ZibWorks::Platform& platform, const juce::String& keyPath, const juce::String& name,
                       const juce::String& text)
{
    return platform.setRegistryValue (keyPath, name, text);
}

bool writeUninstallRegistryEntry (ZibWorks::Platform& platform, const ZibWorks::UninstallRegistryEntry& entry,
                                  std::function<void (const juce::String&)> onError)
{
    const auto key = platform.getUninstallKeyPath (entry.appUuid);
    const auto icon = platform.getUninstallIconFile (key, entry.installLocation);
    const auto& words = ZibWorks::UninstallEntryWords::of (platform);
    // Every failure goes through here: the message is passed on, then the key and any icon file
    // are removed so no half-written entry stays. The icon's attributes are cleared first, since a
    // finished earlier run left it hidden and read-only.
    const auto fail = [&] (const juce::String& message)
    {
        if (onError)
            onError (message);

        platform.deleteRegistryKey (key);

        if (icon != juce::File() && icon.existsAsFile())
        {
            platform.setFileAttributes (icon, false, false);
            icon.deleteFile();
        }

        return false;
    };

    // Deleting the old key first means values of an earlier entry, such as an "ExtraPath3" beyond
    // the new count, cannot survive and be read back later.
    if (!platform.deleteRegistryKey (key) || !platform.createRegistryKey (key))
        return fail (words.createFailed);

    struct Value
    {
        juce::String name, text, reportedName;
    };

    std::vector<Value> values{{"DisplayName", entry.displayName, {}},
                              {"DisplayVersion", entry.displayVersion, {}},
                              {"HelpLink", entry.helpLink, {}},
                              {"InstallLocation", entry.installLocation.getFullPathName(), {}}};

    // Numbered from 0 with no gaps, matching the reader, which stops at the first number it cannot
    // read. A failure on any of them is reported as "ExtraPath", without its number.
    for (int i = 0; i < entry.extraPaths.size(); ++i)
        values.push_back ({"ExtraPath" + juce::String (i), entry.extraPaths[i], "ExtraPath"});

    const auto uninstallString = ZibWorks::makeUninstallString (entry.uninstaller, entry.uninstallArguments);
    values.insert (values.end(), {{"Publisher", entry.publisher, {}},
                                  {"EstimatedSize", estimatedSize (entry.installLocation), {}},
                                  {"UninstallString", uninstallString, {}},
                                  {"QuietUninstallString",
                                   ZibWorks::makeQuietUninstallString (entry.uninstaller, entry.uninstallArguments,
                                                                       entry.quietUninstallArguments),
                                   {}},
                                  {"URLInfoAbout", entry.helpLink, {}},
                                  {"URLUpdateInfo", entry.helpLink, {}}});

    for (const auto& value : values)
        if (!setRegistryValue (platform, key, value.name, value.text))
            return fail (
                words.valueFailed.replace ("%value%", value.reportedName.isEmpty() ? value.name : value.reportedName));

    // An empty icon path fails as well. The file is written before "DisplayIcon" is set, so the
    // value never names an icon that was not written.
    if (icon == juce::File() || !writeIconFile (platform, icon, entry.iconData, entry.iconSize)
        || !setRegistryValue (platform, key, "DisplayIcon", icon.getFullPathName()))
        return fail (words.valueFailed.replace ("%value%", "DisplayIcon"));

    platform.setFileAttributes (icon, true, true);
    return true;
}
} // namespace QZ

namespace ZibWorks
{
namespace
{
/** An absolute path as a file; anything else as an empty path. */
juce::File pathFromText (const juce::String& text)
{
    // A leading '~' is refused outright, so a home-relative path never becomes a file.
    if (text.isEmpty() || text.startsWithChar ('~') || !juce::File::isAbsolutePath (text))
        return {};

    return juce::File (text);
}

bool isBatchScript (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".bat");
}

/** One reading of the entry: after the first value that cannot be read, no extra path is read. */
struct RegistryReading
{
    const Platform& platform;
    juce::String keyPath;
    // Set by the first value that cannot be read and never cleared; the loop over extra paths ends
    // on it.
    bool readFailed = false;

    bool read (const juce::String& name, juce::String& field)
    {
        const auto value = platform.readRegistryValue (keyPath, name);

        // For the registry every missing value prints a line with the system's error code; for a
        // file store a missing store file stays silent and any other failure prints once per
        // reading.
        if (!value.found)
        {
            // A file store without the entry has nothing to say; one it cannot read says so once.
            if (platform.keepsEntriesInRegistry())
                Console::printLine ("Error reading registry value from path: " + keyPath
                                    + ". Error: " + "Windows system error code: " + juce::String (value.errorCode));
            else if (!readFailed && value.errorCode != RegistryFileStore::fileNotFound)
                Console::printLine ("The uninstall entry cannot be read: it is damaged");

            readFailed = true;
            return false;
        }

        field = value.text;
        return true;
    }

    void read (const juce::String& name, juce::File& field)
    {
        juce::String text;

        // A value that cannot be read leaves the field untouched; one that reads but is not an
        // absolute path makes the field empty.
        if (read (name, text))
            field = pathFromText (text);
    }
};
} // namespace

juce::String makeUninstallString (const juce::File& uninstaller, const juce::String& arguments)
{
    const auto path = uninstaller.getFullPathName();

    if (isBatchScript (uninstaller))
        return "cmd.exe /C \"" + path + "\"";

    return path.quoted() + (arguments.isEmpty() ? juce::String() : " " + arguments);
}

juce::String makeQuietUninstallString (const juce::File& uninstaller, const juce::String& arguments,
                                       const juce::String& quietArguments)
{
    if (isBatchScript (uninstaller))
        return makeUninstallString (uninstaller, arguments);

    // Quiet arguments replace the normal ones rather than following them.
    if (quietArguments.isNotEmpty())
        return uninstaller.getFullPathName().quoted() + " " + quietArguments;

    return makeUninstallString (uninstaller, arguments) + " --headless";
}

juce::File findUninstallerIn (const juce::String& uninstallString)
{
    const juce::String batchPrefix ("cmd.exe /C \"");
    auto text = uninstallString.trim();

    if (text.startsWithIgnoreCase (batchPrefix))
        text = text.substring (batchPrefix.length() - 1);

    // Without a leading quote the whole trimmed text, arguments included, is taken as the path.
    if (text.startsWithChar ('"'))
        text = text.substring (1).upToFirstOccurrenceOf ("\"", false, false);

    return pathFromText (text);
}

UninstallRegistryEntry readUninstallRegistryEntry (const Platform& platform, const juce::String& appUuid)
{
    UninstallRegistryEntry entry;
    entry.appUuid = appUuid;
    RegistryReading reading{platform, platform.getUninstallKeyPath (appUuid)};

    reading.read ("DisplayName", entry.displayName);
    reading.read ("DisplayVersion", entry.displayVersion);
    reading.read ("Publisher", entry.publisher);
    reading.read ("HelpLink", entry.helpLink);
    reading.read ("InstallLocation", entry.installLocation);

    juce::String uninstallString;

    // The uninstaller comes from "UninstallString" only, never from "QuietUninstallString".
    if (reading.read ("UninstallString", uninstallString))
        entry.uninstaller = findUninstallerIn (uninstallString);

    // Ends at the first unreadable value, and does not run at all when an earlier field already
    // failed. Numbers whose path is empty, not absolute or no longer there are skipped without
    // ending the loop.
    for (int n = 0; !reading.readFailed; ++n)
    {
        juce::File extraPath;
        reading.read ("ExtraPath" + juce::String (n), extraPath);

        if (!reading.readFailed && extraPath != juce::File() && extraPath.exists())
            entry.extraPaths.add (extraPath.getFullPathName());
    }

    return entry;
}

bool removeUninstallRegistryEntry (Platform& platform, const juce::String& appUuid)
{
    return platform.deleteRegistryKey (platform.getUninstallKeyPath (appUuid));
}
} // namespace ZibWorks
