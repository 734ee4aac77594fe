/*
 * Checks the uninstall-script builders against exact expected batch text. The fixture makes a
 * fresh temporary folder and a script path two levels below it. The main test compares
 * makeUninstallScript with four parts joined in order: a fixed elevation header, one process-kill
 * block per executable, the delete lines, and a registry and cleanup tail. Other tests cover which
 * folders count as shared, refusal to write when a name or path holds a character cmd treats
 * specially, the UTF-8 and CRLF file encoding, and the self-deletion script, both built directly
 * and started through a FakePlatform whose calls can be made to fail.
 */
#include "installer/UninstallScripts.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace UninstallScriptsTest
{
using Scripts = ZibWorks::UninstallScripts;

const juce::String scriptKey{"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{"
                             "4589f4b2049141d59eb91b9ff1357a95}"};

// Every uninstall script starts with these lines. The app name is spliced into the echo line. The
// script then relaunches itself elevated through PowerShell unless net session shows admin rights
// or the first argument is "elevated".
const juce::StringArray head{
    "@echo off",
    "cd /d \"%~dp0\"",
    "cls",
    "echo Uninstalling KESTRA LT...",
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
    "    powershell -Command \"Start-Process -FilePath '%~f0' -ArgumentList 'elevated' -Verb RunAs\"",
    "    exit /b",
    ")",
    "",
    ":: Elevated tasks",
    ":Elevated",
    "echo Deleting files..."};

// Expected lines for one executable: force-kill it by image name, then poll wmic once a second for
// up to 30 tries until no PID is reported. Delayed expansion is needed because counter is read as
// !counter! inside the parenthesised block. The name is spliced in raw, inside quotes, a
// single-quoted query and brackets.
juce::StringArray processBlock (const juce::String& name)
{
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

// Concatenates the expected sections in the order given, so a test can write a script as header,
// blocks and tail.
juce::StringArray joined (std::initializer_list<juce::StringArray> parts)
{
    juce::StringArray lines;

    for (const auto& part : parts)
        lines.addArray (part);

    return lines;
}
} // namespace UninstallScriptsTest

using namespace UninstallScriptsTest;

// createTempFile only picks a unique name, so the constructor creates the directory. The
// destructor removes it with everything a test wrote.
class UninstallScripts : public ::testing::Test
{
protected:
    UninstallScripts()
        : folder (juce::File::createTempFile ("uninstall-scripts"))
        , script (folder.getChildFile ("Brenmoor/KESTRA LT/Uninstall KESTRA LT.bat"))
    {
        folder.createDirectory();
    }

    ~UninstallScripts() override { folder.deleteRecursively(); }

    // The script sits two folders down, and its parent is the uninstaller folder whose rmdir the
    // first expected script checks.
    const juce::File folder, script;
};

TEST_F (UninstallScripts, EveryLineOfTheUninstallScript)
{
    // The expected rmdir names the script's parent with backslashes, because the builder converts
    // separators before quoting.
    const auto scriptFolder = script.getParentDirectory().getFullPathName().replaceCharacter ('/', '\\');
    const juce::StringArray files{"C:\\Program Files\\Brenmoor\\Uninstall.EXE", "C:/Program Files/Brenmoor/data.bin",
                                  "notes.txt"};

    // Only the entry ending in .EXE gets a process block, so the extension match ignores case.
    // With the final flag false, the tail also removes the script's own folder.
    EXPECT_EQ (
        Scripts::makeUninstallScript ("KESTRA LT", files, scriptKey, script, false),
        joined ({head,
                 processBlock ("Uninstall.EXE"),
                 {"echo Deleting file Uninstall.EXE...", "del /f /q \"C:\\Program Files\\Brenmoor\\Uninstall.EXE\"",
                  // forward slashes: deleted by the backslash form, named after the last backslash (none)
                  "echo Deleting file C:/Program Files/Brenmoor/data.bin...",
                  "del /f /q \"C:\\Program Files\\Brenmoor\\data.bin\"", "echo Deleting file notes.txt...",
                  "del /f /q \"notes.txt\""},
                 {"echo Removing registry entry...", "reg delete \"HKLM\\" + scriptKey + "\" /f",
                  "echo Deleting uninstaller directory...", "rmdir /s /q \"" + scriptFolder + "\"",
                  "echo Uninstallation finished.", "pause"}}));

    // A folder is removed whole; a shared script folder is not removed at all.
    const auto bundle = folder.getChildFile ("VST3/Brenmoor - KESTRA LT.vst3");
    // The bundle is created so it exists as a directory. Its expected line is rmdir /s /q rather
    // than del, and with the flag true no rmdir of the script folder follows.
    bundle.createDirectory();
    EXPECT_EQ (Scripts::makeUninstallScript ("KESTRA LT", {bundle.getFullPathName()}, scriptKey, script, true),
               joined ({head,
                        {"echo Deleting file " + bundle.getFullPathName() + "...",
                         "rmdir /s /q \"" + bundle.getFullPathName().replaceCharacter ('/', '\\') + "\"",
                         "echo Removing registry entry...", "reg delete \"HKLM\\" + scriptKey + "\" /f",
                         "echo Uninstallation finished.", "pause"}}));
}

TEST_F (UninstallScripts, SharedFoldersAreThoseNamedRootsAndProgramFolders)
{
    // Passed as the extra list of shared folders, so this path is shared because it is listed, not
    // because of its name.
    const auto vst3 = folder.getChildFile ("Common Files/VST3");
    // The program and common-files folder names count as shared whatever their case and wherever
    // they sit (here under the temporary folder). The filesystem root also counts. A vendor folder
    // beneath Program Files does not.
    const struct
    {
        juce::File folder;
        bool shared;
    } cases[] = {
        {vst3, true},
        {folder.getChildFile ("Program Files"), true},
        {folder.getChildFile ("program files (x86)"), true},
        {folder.getChildFile ("Common Files"), true},
        {juce::File ("/"), true},
        {folder.getChildFile ("Program Files/Brenmoor"), false},
    };

    // The path is streamed into the failure message so a failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ (Scripts::isSharedFolder (c.folder, {vst3}), c.shared) << c.folder.getFullPathName();
}

TEST_F (UninstallScripts, UnsafeTextWritesNoScript)
{
    const juce::String program{"C:\\Program Files\\Brenmoor\\Uninstall.exe"};
    // Each row names the text the error should quote. The whole offending string is reported, not
    // just the character.
    const struct
    {
        juce::String appName, file;
        juce::File scriptFile;
        juce::String unsafe;
    } cases[] = {
        {"KESTRA LT & more", program, script, "KESTRA LT & more"},
        {"KESTRA LT", "C:\\a\"b.dll", script, "C:\\a\"b.dll"},
        {"KESTRA LT", "C:\\100%.dll", script, "C:\\100%.dll"},
        {"KESTRA LT", "C:\\wow!.dll", script, "C:\\wow!.dll"},
        {"KESTRA LT", "C:\\a^b.dll", script, "C:\\a^b.dll"},
        {"KESTRA LT", "C:\\a|b.dll", script, "C:\\a|b.dll"},
        {"KESTRA LT", "C:\\a<b.dll", script, "C:\\a<b.dll"},
        {"KESTRA LT", "C:\\a>b.dll", script, "C:\\a>b.dll"},
        {"KESTRA\nLT", program, script, "KESTRA\nLT"},
        {"KESTRA LT", "C:\\Tools (x86)\\setup(1).exe", script, "C:\\Tools (x86)\\setup(1).exe"},
        {"KESTRA LT", "C:\\Tools\\it's.exe", script, "C:\\Tools\\it's.exe"},
        {"KESTRA LT", program, folder.getChildFile ("Brenmoor's/Uninstall KESTRA LT.bat"),
         folder.getChildFile ("Brenmoor's/Uninstall KESTRA LT.bat").getFullPathName()},
        {"KESTRA LT", program, folder.getChildFile ("(x86)/Uninstall KESTRA LT.bat"),
         folder.getChildFile ("(x86)/Uninstall KESTRA LT.bat").getFullPathName()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.unsafe);
        // The last argument is empty. On refusal the function returns the message and leaves no
        // script file behind.
        EXPECT_EQ (Scripts::writeUninstallBatScript (c.scriptFile, c.appName, {c.file}, scriptKey, {}),
                   "Uninstall script not written: unsafe character in " + c.unsafe);
        EXPECT_FALSE (c.scriptFile.exists());
    }

    // Brackets and quotes are harmless in a name that stands in no block.
    EXPECT_EQ (Scripts::writeUninstallBatScript (script, "KESTRA LT", {"C:\\Tools (x86)\\it's.dll"}, scriptKey, {}),
               "");
    // The write also created the script's missing parent folders, since the fixture made only the
    // temporary root.
    EXPECT_TRUE (script.existsAsFile());
}

TEST_F (UninstallScripts, ScriptsAreUtf8WithCarriageReturnLineFeedAndNoByteOrderMark)
{
    script.getParentDirectory().createDirectory();
    // A file already exists at the path. The byte comparison below shows it is replaced, not
    // appended to.
    script.replaceWithText ("old");
    // A non-ASCII app name and path check the text encoding.
    ASSERT_EQ (Scripts::writeUninstallBatScript (script, "KESTRA LT ü", {"C:\\ä.dll"}, scriptKey, {}), "");

    juce::MemoryBlock bytes;
    script.loadFileAsData (bytes);
    // Expected bytes are the lines joined by CRLF plus a trailing CRLF, in UTF-8. The first byte
    // being '@' shows there is no byte order mark.
    const auto expected =
        Scripts::makeUninstallScript ("KESTRA LT ü", {"C:\\ä.dll"}, scriptKey, script, false).joinIntoString ("\r\n")
        + "\r\n";
    EXPECT_EQ (bytes, juce::MemoryBlock (expected.toRawUTF8(), expected.getNumBytesAsUTF8()));
    EXPECT_EQ (static_cast<const unsigned char*> (bytes.getData())[0], '@');
    // A single entry in the folder means no temporary or backup file is left beside the script.
    EXPECT_EQ (script.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (UninstallScripts, TheSelfDeletionScriptWaitsForTheProcessThenDeletesTheProgram)
{
    const auto program = folder.getChildFile ("Brenmoor/KESTRA LT/Installer.exe");
    const auto scriptFile = folder.getChildFile ("SelfDeletion0123.bat");
    // The script polls tasklist once a second while findstr still finds the PID text, then deletes
    // the program.
    const juce::StringArray waiting{"@echo off",
                                    "echo Waiting for process with id 4242 to finish...",
                                    ":waitLoop",
                                    "tasklist /FI \"PID eq 4242\" | findstr /I \"4242\" >nul",
                                    "if %errorlevel%==0 (",
                                    "    timeout /t 1 >nul",
                                    "    goto waitLoop",
                                    ")",
                                    "echo Deleting files...",
                                    "del /Q /F \"" + program.getFullPathName() + "\""};
    // The script deletes itself last.
    const juce::StringArray ending{"echo Deleting this script (tbd)...",
                                   "del /Q /F \"" + scriptFile.getFullPathName() + "\"", "echo Done."};

    EXPECT_EQ (Scripts::makeSelfDeletionScript (4242, program, scriptFile, false), joined ({waiting, ending}));
    // With true, an rmdir of the program's parent is inserted between the wait part and the
    // ending.
    EXPECT_EQ (Scripts::makeSelfDeletionScript (4242, program, scriptFile, true),
               joined ({waiting,
                        {"echo Deleting parent directory...",
                         "rmdir /S /Q \"" + program.getParentDirectory().getFullPathName() + "\""},
                        ending}));

    // Started through the platform: the line is logged only when the script started.
    KestraTest::FakePlatform platform (folder);
    juce::StringArray logged;
    const auto log = [&logged] (const juce::String& line) { logged.add (line); };

    // On success the result is empty and one log line is written. With true, that line mentions
    // the parent directory.
    EXPECT_EQ (Scripts::startSelfDeletionScript (platform, true, log), "");
    EXPECT_EQ (logged, juce::StringArray ({"Started script to delete uninstaller and parent directory..."}));
    const auto written = platform.temporary.findChildFiles (juce::File::findFiles, false, "SelfDeletion*.bat");
    ASSERT_EQ (written.size(), 1);
    // The name is SelfDeletion plus 32 characters, so it is checked by length rather than content.
    EXPECT_EQ (written[0].getFileNameWithoutExtension().length(), juce::String ("SelfDeletion").length() + 32);

    // Once startDetachedScript is made to fail, the call still returns an empty string but logs
    // nothing, so the log stays at one line.
    platform.failCall ("startDetachedScript");
    EXPECT_EQ (Scripts::startSelfDeletionScript (platform, false, log), "");
    EXPECT_EQ (logged.size(), 1);

    // A percent sign in the executable path is caught by the same unsafe-character check, which
    // quotes the full path.
    platform.executable = folder.getChildFile ("100% Installer.exe");
    EXPECT_EQ (Scripts::startSelfDeletionScript (platform, false, log),
               "Uninstall script not written: unsafe character in " + platform.executable.getFullPathName());
}
