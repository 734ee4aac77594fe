#pragma once

#include "installer/RunServices.h"
#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** The batch scripts of the uninstall side: the uninstall script an installation leaves next to an
    object, which removes the listed files and the uninstall entry without the program, and the
    self-deletion script, which deletes the running uninstaller once its process has ended.

    Scripts are written only from safe text: a line break or one of " % ! ^ & | < > anywhere, or
    ( ) ' in the name of an ".exe" or in the uninstall script's own path, would change what the
    script runs, so no script is written and the caller records "Uninstall script not written:
    unsafe character in <text>". Scripts are UTF-8 without byte-order mark, with CR LF line ends,
    written through a temporary file that replaces the script when complete. Any thread.
*/
class UninstallScripts
{
public:
    /** The uninstall script's lines: head, for every listed path the process block (".exe") and
        the deletion (a folder that exists gets "rmdir /s /q"), then the tail; the lines that delete
        the script's own folder are left out when that folder is shared. */
    static juce::StringArray makeUninstallScript (const juce::String& appName, const juce::StringArray& files,
                                                  const juce::String& registryKey, const juce::File& scriptFile,
                                                  bool scriptFolderIsShared);

    /** The self-deletion script's lines for the process, its program file and the script itself. */
    static juce::StringArray makeSelfDeletionScript (int processId, const juce::File& program,
                                                     const juce::File& scriptFile, bool alsoDeleteFolder);

    /** The first text that must not go into the uninstall script, or an empty string. */
    static juce::String findUnsafeTextOfUninstallScript (const juce::String& appName, const juce::StringArray& files,
                                                         const juce::String& registryKey, const juce::File& scriptFile);

    /** Whether the folder holds other software than the product's: a folder named by the caller, a
        "Program Files" or "Common Files" folder, or a root. */
    static bool isSharedFolder (const juce::File& folder, const juce::Array<juce::File>& sharedFolders);

    /** Writes the lines as a batch file; false when it could not be written whole. */
    static bool writeBatchFile (const juce::File& file, const juce::StringArray& lines);

    /** Writes the uninstall script (an existing one is replaced). Returns the error to record when
        its text is unsafe, else an empty string; a write that fails is not reported. */
    static juce::String writeUninstallBatScript (const juce::File& scriptFile, const juce::String& appName,
                                                 const juce::StringArray& files, const juce::String& registryKey,
                                                 const juce::Array<juce::File>& sharedFolders);

    /** Writes the self-deletion script into the temporary folder and starts it detached; when it
        started, log hears "Started script to delete uninstaller" with " and parent directory..." or
        "...". Returns the error to record when its text is unsafe, else an empty string. */
    static juce::String startSelfDeletionScript (Platform& platform, bool alsoDeleteFolder, const LogFunction& log);

    /** The error recorded for unsafe text. */
    static juce::String unsafeTextError (const juce::String& text);
};
} // namespace ZibWorks
