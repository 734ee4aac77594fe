#pragma once

#include "installer/UninstallRegistryEntry.h"
#include "installer/platform/Platform.h"

#include <functional>

namespace QZ
{
/** Writes the product's uninstall entry whole or not at all: the key is deleted first, then
    created, then its values are written in order ("DisplayName", "DisplayVersion", "HelpLink",
    "InstallLocation", "ExtraPath0"..., "Publisher", "EstimatedSize", "UninstallString",
    "QuietUninstallString", "URLInfoAbout", "URLUpdateInfo"), then the icon file where the platform
    keeps it ("icon.ico" in the install location on Windows), then "DisplayIcon", after which the
    icon file is made hidden and read-only. At the first step that fails, onError (when set) hears
    which, in the words of the platform's store, the key and the icon file are deleted again and the
    result is false. The calling thread. */
bool writeUninstallRegistryEntry (ZibWorks::Platform& platform, const ZibWorks::UninstallRegistryEntry& entry,
                                  std::function<void (const juce::String&)> onError);

/** Sets one string value of a key; false when it could not be set. */
bool setRegistryValue (ZibWorks::Platform& platform, const juce::String& keyPath, const juce::String& name,
                       const juce::String& text);
} // namespace QZ

namespace ZibWorks
{
/** The "UninstallString" of an uninstaller: a batch script through the command interpreter, a
    program by its quoted path; the arguments follow a blank when there are any. */
juce::String makeUninstallString (const juce::File& uninstaller, const juce::String& arguments);

/** The "QuietUninstallString": a batch script's "UninstallString"; a program's quoted path with
    the quiet arguments, or without them its "UninstallString" followed by " --headless". */
juce::String makeQuietUninstallString (const juce::File& uninstaller, const juce::String& arguments,
                                       const juce::String& quietArguments);

/** The uninstaller an "UninstallString" names. */
juce::File findUninstallerIn (const juce::String& uninstallString);

/** Reads the product's entry back: the texts, the install location and the uninstaller, then
    "ExtraPath0", "ExtraPath1", ... up to the first that cannot be read (none after an earlier
    failure), keeping the paths that exist. A value that cannot be read stays empty; the registry
    prints a line on standard output for it, a file store only once when it cannot read the entry
    it has. Paths that are not absolute are read as empty. Any thread. */
UninstallRegistryEntry readUninstallRegistryEntry (const Platform& platform, const juce::String& appUuid);

/** Deletes the product's key with everything below it; true when it is gone. */
bool removeUninstallRegistryEntry (Platform& platform, const juce::String& appUuid);
} // namespace ZibWorks
