/*
 * Picks the message set for the uninstall entry by where the platform keeps entries, and fills the
 * product's name and identifier into a message. Both sets pass their texts in the struct's field
 * order, so each argument lines up with the field of the same position.
 */
#include "installer/UninstallEntryWords.h"

namespace ZibWorks
{
const UninstallEntryWords& UninstallEntryWords::of (const Platform& platform)
{
    // Function-local statics: each set is built once, on first use, and the reference handed out
    // stays valid for the rest of the program.
    static const UninstallEntryWords registry{"Looking for %app% in Registry... %uuid%",
                                              "Registry Entry:",
                                              "Error: couldn't find app entry for %app% in Windows registry",
                                              "Removing Registry entries...",
                                              "Success cleaning registry",
                                              "Error cleaning registry",
                                              "Creating registry entries...",
                                              "Error creating registry entry...",
                                              "Error creating registry entry... Please contact support.",
                                              "Error creating uninstall registry entry",
                                              "Error creating Registry %value% key",
                                              "Make sure the file is not in use and run the installer again."};

    static const UninstallEntryWords fileStore{
        "Looking for the uninstall entry of %app%... %uuid%",
        "Uninstall entry:",
        "No uninstall entry of %app% was found: looking where it installs",
        "Removing the uninstall entry...",
        "   >> Success!",
        "   >> error : the uninstall entry could not be removed",
        "Writing the uninstall entry...",
        "Error writing the uninstall entry...",
        "Error writing the uninstall entry... Please contact support.",
        "Error creating the uninstall entry",
        "Error writing %value% into the uninstall entry",
        "Make sure that the folder can be written and the disk is not full, then run the installer again."};

    // Only the platform's answer decides: true gives the registry wording, false the file-store
    // wording.
    return platform.keepsEntriesInRegistry() ? registry : fileStore;
}

juce::String UninstallEntryWords::fill (const juce::String& text, const juce::String& appName,
                                        const juce::String& appUuid)
{
    // Every occurrence of each placeholder is replaced; with the default empty identifier "%uuid%"
    // simply vanishes, so "Looking for X in Registry... %uuid%" ends in "... " with nothing after
    // it.
    return text.replace ("%app%", appName).replace ("%uuid%", appUuid);
}
} // namespace ZibWorks
