/*
 * Builds Windows batch scripts as lists of lines and writes them to disk. One script stops the
 * product's programs and deletes its listed files, its registry key and, unless the folder is
 * shared, its own folder. The other waits for this process to end, then deletes the program and
 * itself. Every text that goes into a script is first checked for characters that could end a
 * quoted string or a command, and nothing is written when one is found. writeBatchFile writes both
 * scripts through a hidden temporary file and replaces the target only once the full text is on
 * disk.
 */
#include "installer/UninstallScripts.h"

namespace ZibWorks
{
namespace
{
// Characters that can close a quoted argument, expand a variable or start a new command anywhere
// in cmd.exe.
constexpr const char* unsafeEverywhere = "\"%!^&|<>\r\n";
// Characters that only matter inside a parenthesised block or a single-quoted command. They are
// checked in the script's own path, which lands in the elevation call's quotes, and in program
// names, which go into processBlock.
constexpr const char* unsafeInBlocks = "()'";

juce::String windowsForm (const juce::String& path)
{
    return path.replaceCharacter ('/', '\\');
}

/** The part of a listed path after its last backslash: the name the script echoes. */
juce::String nameOf (const juce::String& path)
{
    // Only backslashes split here, so a path written with forward slashes is echoed whole;
    // isProgram accepts both separators.
    return path.fromLastOccurrenceOf ("\\", false, false);
}

bool isProgram (const juce::String& path)
{
    const auto lastName = path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    // The extension is compared case-insensitively, so "APP.EXE" counts; "app.exe.bak" and a name
    // with no dot do not.
    return lastName.contains (".") && lastName.fromLastOccurrenceOf (".", true, false).equalsIgnoreCase (".exe");
}

bool isExistingFolder (const juce::String& path)
{
    // Decided on this machine when the script is made: an existing folder gets rmdir, anything
    // else, including a path that is already gone, gets del.
    return juce::File::isAbsolutePath (path) && !path.startsWithChar ('~') && juce::File (path).isDirectory();
}

juce::StringArray processBlock (const juce::String& name)
{
    // Kills the program by image name, then polls once a second for a process of that name; after
    // 30 tries it reports a timeout and deletion goes on anyway. Delayed expansion lets !counter!
    // show its value as it changes inside the block.
    return {"echo Checking for running process " + name + "...",
            "taskkill /im \"" + name + "\" /f 2>nul",
            "setlocal EnableDelayedExpansion",
            "set counter=0",
            ":retry",
            "for /f \"tokens=2 delims==\" %%i in ('wmic process where \"name='" + name
                + "'\" get ProcessId /value') do set pid=%%i",
            "if defined pid (",
            "    timeout /t 1 >nul",
            "    set /a counter+=1",
            "    if !counter! lss 30 (",
            "        goto retry",
            "    ) else (",
            "        echo Process termination timed out.",
            "    )",
            "    set pid=",
            "    set counter=0",
            ") else (",
            "    echo Process " + name + " not running.",
            ")",
            "endlocal"};
}
} // namespace

juce::String UninstallScripts::unsafeTextError (const juce::String& text)
{
    return "Uninstall script not written: unsafe character in " + text;
}

juce::String UninstallScripts::findUnsafeTextOfUninstallScript (const juce::String& appName,
                                                                const juce::StringArray& files,
                                                                const juce::String& registryKey,
                                                                const juce::File& scriptFile)
{
    // The first offending text is returned, so the error message can name it.
    juce::StringArray texts{appName, registryKey, scriptFile.getFullPathName()};
    texts.addArray (files);

    for (const auto& text : texts)
        if (text.containsAnyOf (unsafeEverywhere))
            return text;

    if (scriptFile.getFullPathName().containsAnyOf (unsafeInBlocks))
        return scriptFile.getFullPathName();

    // Only the echoed name of a program goes into the process block, so only that part is checked
    // for block characters.
    for (const auto& file : files)
        if (isProgram (file) && nameOf (file).containsAnyOf (unsafeInBlocks))
            return file;

    return {};
}

bool UninstallScripts::isSharedFolder (const juce::File& folder, const juce::Array<juce::File>& sharedFolders)
{
    const auto name = folder.getFileName();
    // The uninstaller's folder is kept when it is a root (its own parent), listed as shared, or
    // named like one of the system's program folders, in any case.
    return folder.getParentDirectory() == folder || sharedFolders.contains (folder)
           || name.equalsIgnoreCase ("Program Files") || name.equalsIgnoreCase ("Program Files (x86)")
           || name.equalsIgnoreCase ("Common Files");
}

juce::StringArray UninstallScripts::makeUninstallScript (const juce::String& appName, const juce::StringArray& files,
                                                         const juce::String& registryKey, const juce::File& scriptFile,
                                                         bool scriptFolderIsShared)
{
    // Without administrator rights the script starts itself again through PowerShell with the
    // argument "elevated" and exits; that copy, or one already elevated, jumps to :Elevated. cd /d
    // "%~dp0" makes the script's folder the working folder in both.
    juce::StringArray lines{"@echo off",
                            "cd /d \"%~dp0\"",
                            "cls",
                            "echo Uninstalling " + appName + "...",
                            "echo Please wait...",
                            "",
                            ":: Check if the script has been passed the \"elevated\" argument",
                            "if \"%~1\"==\"elevated\" goto :Elevated",
                            "",
                            ":: Check for admin privileges",
                            "net session >nul 2>&1",
                            "if %errorLevel% == 0 (",
                            "    echo Already running as administrator",
                            "    goto :Elevated",
                            ") else (",
                            "    echo Not running as administrator. Trying to elevate...",
                            "    powershell -Command \"Start-Process -FilePath '%~f0' -ArgumentList 'elevated' -Verb "
                            "RunAs\"",
                            "    exit /b",
                            ")",
                            "",
                            ":: Elevated tasks",
                            ":Elevated",
                            "echo Deleting files..."};

    // Each program is stopped just before its own file is deleted, in list order.
    for (const auto& file : files)
    {
        if (isProgram (file))
            lines.addArray (processBlock (nameOf (file)));

        lines.add ("echo Deleting file " + nameOf (file) + "...");
        lines.add ((isExistingFolder (file) ? "rmdir /s /q \"" : "del /f /q \"") + windowsForm (file) + "\"");
    }

    lines.addArray ({"echo Removing registry entry...", "reg delete \"HKLM\\" + registryKey + "\" /f"});

    // The script's own folder goes last, after every file and the key.
    if (!scriptFolderIsShared)
        lines.addArray ({"echo Deleting uninstaller directory...",
                         "rmdir /s /q \"" + windowsForm (scriptFile.getParentDirectory().getFullPathName()) + "\""});

    lines.addArray ({"echo Uninstallation finished.", "pause"});
    return lines;
}

juce::StringArray UninstallScripts::makeSelfDeletionScript (int processId, const juce::File& program,
                                                            const juce::File& scriptFile, bool alsoDeleteFolder)
{
    const juce::String pid (processId);
    // Polls tasklist once a second until the process id no longer shows, so the program is only
    // deleted once it has ended.
    juce::StringArray lines{"@echo off",
                            "echo Waiting for process with id " + pid + " to finish...",
                            ":waitLoop",
                            "tasklist /FI \"PID eq " + pid + "\" | findstr /I \"" + pid + "\" >nul",
                            "if %errorlevel%==0 (",
                            "    timeout /t 1 >nul",
                            "    goto waitLoop",
                            ")",
                            "echo Deleting files...",
                            "del /Q /F \"" + program.getFullPathName() + "\""};

    if (alsoDeleteFolder)
        lines.addArray ({"echo Deleting parent directory...",
                         "rmdir /S /Q \"" + program.getParentDirectory().getFullPathName() + "\""});

    lines.addArray (
        {"echo Deleting this script (tbd)...", "del /Q /F \"" + scriptFile.getFullPathName() + "\"", "echo Done."});
    return lines;
}

bool UninstallScripts::writeBatchFile (const juce::File& file, const juce::StringArray& lines)
{
    // Lines are joined with CRLF and end in one: {"a", "b"} gives "a\r\nb\r\n", six bytes.
    const auto text = lines.joinIntoString ("\r\n") + "\r\n";
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen() || !out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The size check catches a short write that raised no error; only then is the target
    // overwritten.
    return temporary.getFile().getSize() == (juce::int64) text.getNumBytesAsUTF8()
           && temporary.overwriteTargetFileWithTemporary();
}

juce::String UninstallScripts::writeUninstallBatScript (const juce::File& scriptFile, const juce::String& appName,
                                                        const juce::StringArray& files, const juce::String& registryKey,
                                                        const juce::Array<juce::File>& sharedFolders)
{
    // Any unsafe input returns the error text before the disk is touched; otherwise the result is
    // empty.
    if (const auto unsafe = findUnsafeTextOfUninstallScript (appName, files, registryKey, scriptFile);
        unsafe.isNotEmpty())
        return unsafeTextError (unsafe);

    if (scriptFile.exists())
        scriptFile.deleteFile();

    if (scriptFile.getParentDirectory().createDirectory().wasOk())
        writeBatchFile (scriptFile,
                        makeUninstallScript (appName, files, registryKey, scriptFile,
                                             isSharedFolder (scriptFile.getParentDirectory(), sharedFolders)));

    return {};
}

juce::String UninstallScripts::startSelfDeletionScript (Platform& platform, bool alsoDeleteFolder,
                                                        const LogFunction& log)
{
    const auto temporaryFolder = platform.getTemporaryFolder();
    const auto program = platform.getExecutableFile();

    // Without a temporary folder or a known program there is nothing to start, and the empty
    // result carries no error.
    if (temporaryFolder == juce::File() || program == juce::File())
        return {};

    // A fresh identifier gives each script its own name, so two runs never share one file.
    const auto script = temporaryFolder.getChildFile ("SelfDeletion" + juce::Uuid().toString() + ".bat");

    // These paths appear only outside blocks, so only the characters unsafe everywhere are
    // checked.
    for (const auto& text : {program.getFullPathName(), script.getFullPathName()})
        if (text.containsAnyOf (unsafeEverywhere))
            return unsafeTextError (text);

    if (script.getParentDirectory().createDirectory().wasOk())
        writeBatchFile (script, makeSelfDeletionScript (platform.getProcessId(), program, script, alsoDeleteFolder));

    // The log hears only when the script was started and a log function was given.
    if (runDetachedBatchScript (platform, script) && log)
        log (juce::String ("Started script to delete uninstaller")
             + (alsoDeleteFolder ? " and parent directory..." : "..."));

    return {};
}
} // namespace ZibWorks
