/*
 * Answers the installer's platform questions by calling Win32 directly. Folders come from
 * SHGetSpecialFolderPathW through specialFolder, which gives an empty path on failure. Registry
 * calls all work below HKEY_LOCAL_MACHINE, and RegistryKey closes a key it opened when it goes out
 * of scope. The elevated relaunch quotes each argument by Windows command-line rules and starts
 * the program's own file with the "runas" verb.
 */
#include "installer/platform/WindowsPlatform.h"

#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <vector>

namespace ZibWorks
{
namespace
{
juce::File specialFolder (int csidl)
{
    // A MAX_PATH buffer; a failed lookup becomes the empty path, as Platform asks for a folder
    // that cannot be found.
    WCHAR path[MAX_PATH] = {};

    if (!SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE))
        return {};

    return juce::File (juce::String (path));
}

/** Windows command-line quoting of one argument. */
juce::String quoteArgument (const juce::String& argument)
{
    // Plain arguments are passed as they are; an empty one becomes "" so it still counts as an
    // argument.
    if (argument.isNotEmpty() && !argument.containsAnyOf (" \t\""))
        return argument;

    juce::String quoted ("\"");
    int backslashes = 0;

    for (const auto character : argument)
    {
        if (character == '\\')
        {
            ++backslashes;
            continue;
        }

        // Backslashes are only doubled before a quote. For say "hi", each quote follows no
        // backslashes and gets one, giving "say \"hi\"". For a\b the single backslash stays as it
        // is.
        quoted << juce::String::repeatedString ("\\", character == '"' ? backslashes * 2 + 1 : backslashes);
        quoted << juce::String::charToString (character);
        backslashes = 0;
    }

    return quoted + juce::String::repeatedString ("\\", backslashes * 2) + "\"";
}

class RegistryKey
{
public:
    // The key is closed in the destructor only when opening succeeded, so callers must check
    // opened before using key.
    RegistryKey (const juce::String& path, REGSAM access)
    {
        opened = RegOpenKeyExW (HKEY_LOCAL_MACHINE, path.toWideCharPointer(), 0, access, &key) == ERROR_SUCCESS;
    }

    ~RegistryKey()
    {
        if (opened)
            RegCloseKey (key);
    }

    bool opened = false;
    HKEY key = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RegistryKey)
};
} // namespace

juce::File WindowsPlatform::getUserAppDataFolder() const
{
    return specialFolder (CSIDL_APPDATA);
}

juce::File WindowsPlatform::getCommonAppDataFolder() const
{
    return specialFolder (CSIDL_COMMON_APPDATA);
}

juce::File WindowsPlatform::getTemporaryFolder() const
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

juce::File WindowsPlatform::getStartMenuFolder() const
{
    return juce::File ("C:/ProgramData/Microsoft/Windows/Start Menu/Programs");
}

juce::File WindowsPlatform::getExecutableFile() const
{
    WCHAR path[MAX_PATH] = {};
    const auto length = GetModuleFileNameW (nullptr, path, MAX_PATH);

    // A result equal to MAX_PATH means the path was cut short, so it is treated as not found
    // rather than used.
    if (length == 0 || length >= MAX_PATH)
        return {};

    return juce::File (juce::String (path));
}

int WindowsPlatform::getProcessId() const
{
    return (int) GetCurrentProcessId();
}

Platform::Destination WindowsPlatform::mapManifestPath (const juce::String& path) const
{
    if (!juce::File::isAbsolutePath (path))
        return {Destination::refused, {}};

    return {Destination::mapped, juce::File (path)};
}

juce::Array<juce::File> WindowsPlatform::getProtectedFolders() const
{
    juce::Array<juce::File> folders{juce::File ("C:/Program Files/Common Files/VST3"),
                                    juce::File ("C:/Program Files/Common Files/Avid/Audio/Plug-Ins"),
                                    getTemporaryFolder()};

    for (const auto csidl :
         {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
          CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PROFILE, CSIDL_WINDOWS, CSIDL_SYSTEM,
          CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL})
        if (const auto folder = specialFolder (csidl); folder != juce::File())
            folders.addIfNotAlreadyThere (folder);

    return folders;
}

bool WindowsPlatform::isRunningElevated() const
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;

    // Builds the SID of the built-in Administrators group.
    if (!AllocateAndInitializeSid (&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                   0, &administrators))
        return false;

    BOOL isMember = FALSE;
    // The null token means the calling thread's own token. Under UAC an unelevated administrator's
    // token holds this group only for denial, so the check gives false.
    const auto checked = CheckTokenMembership (nullptr, administrators, &isMember);
    FreeSid (administrators);
    // The SID is freed before returning, and a failed check also counts as not elevated.
    return checked && isMember;
}

Platform::RelaunchResult WindowsPlatform::relaunchElevated (const juce::StringArray& arguments)
{
    const auto executable = getExecutableFile();

    if (executable == juce::File())
        return RelaunchResult::noExecutable;

    juce::StringArray quoted;

    for (const auto& argument : arguments)
        quoted.add (quoteArgument (argument));

    // Both strings are kept as locals, so the wide pointers in info stay valid until
    // ShellExecuteExW returns.
    const auto file = executable.getFullPathName();
    const auto parameters = quoted.joinIntoString (" ");

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof (info);
    // "runas" brings up the elevation prompt; no arguments at all are passed as a null pointer.
    info.lpVerb = L"runas";
    info.lpFile = file.toWideCharPointer();
    info.lpParameters = parameters.isEmpty() ? nullptr : parameters.toWideCharPointer();
    info.nShow = SW_NORMAL;

    if (ShellExecuteExW (&info))
        return RelaunchResult::started;

    // ERROR_CANCELLED is what the system reports when the user declines the prompt.
    return GetLastError() == ERROR_CANCELLED ? RelaunchResult::declined : RelaunchResult::failed;
}

bool WindowsPlatform::createRegistryKey (const juce::String& keyPath)
{
    HKEY key = nullptr;

    // Creates any missing keys along the path, and succeeds when the key already exists.
    if (RegCreateKeyExW (HKEY_LOCAL_MACHINE, keyPath.toWideCharPointer(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;

    RegCloseKey (key);
    return true;
}

bool WindowsPlatform::setRegistryValue (const juce::String& keyPath, const juce::String& name, const juce::String& text)
{
    const RegistryKey key (keyPath, KEY_ALL_ACCESS);

    if (!key.opened)
        return false;

    const auto* data = text.toWideCharPointer();
    // The size counts the terminating null, as REG_SZ needs: "abc" is 4 wide characters, or 8
    // bytes.
    const auto bytes = (DWORD) ((wcslen (data) + 1) * sizeof (wchar_t));
    return RegSetValueExW (key.key, name.toWideCharPointer(), 0, REG_SZ, (const BYTE*) data, bytes) == ERROR_SUCCESS;
}

Platform::RegistryValue WindowsPlatform::readRegistryValue (const juce::String& keyPath, const juce::String& name) const
{
    RegistryValue result;
    // Starts with 4095 wide characters and grows only when the value is larger.
    std::vector<wchar_t> buffer (4095);

    for (;;)
    {
        auto bytes = (DWORD) (buffer.size() * sizeof (wchar_t));
        const auto status = RegGetValueW (HKEY_LOCAL_MACHINE, keyPath.toWideCharPointer(), name.toWideCharPointer(),
                                          RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);

        if (status == ERROR_MORE_DATA)
        {
            // On ERROR_MORE_DATA, bytes holds the size needed. The buffer grows to at least that
            // many characters plus one, and at least doubles, before the call is tried again.
            buffer.resize (juce::jmax ((size_t) bytes / sizeof (wchar_t) + 1, buffer.size() * 2));
            continue;
        }

        // The system's status is kept as the error code, for example when the key or the value is
        // missing.
        if (status != ERROR_SUCCESS)
        {
            result.errorCode = (int) status;
            return result;
        }

        result.found = true;
        // RRF_RT_REG_SZ restricts the read to string values, which RegGetValueW hands back
        // null-terminated.
        result.text = juce::String (buffer.data());
        return result;
    }
}

bool WindowsPlatform::deleteRegistryKey (const juce::String& keyPath)
{
    const auto status = RegDeleteTreeW (HKEY_LOCAL_MACHINE, keyPath.toWideCharPointer());

    // A key that never existed counts as deleted.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return false;

    // Success is confirmed by the key no longer opening for reading.
    return !RegistryKey (keyPath, KEY_READ).opened;
}

juce::File WindowsPlatform::getApplicationSupportFolder() const
{
    const auto appData = getUserAppDataFolder();
    return appData == juce::File() ? juce::File() : appData.getChildFile ("Application Support");
}

juce::String WindowsPlatform::getUninstallKeyPath (const juce::String& appUuid) const
{
    return "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + appUuid + "}";
}

// The icon lies in the installation folder; the key path plays no part in where it goes.
juce::File WindowsPlatform::getUninstallIconFile (const juce::String&, const juce::File& installLocation) const
{
    return installLocation == juce::File() ? juce::File() : installLocation.getChildFile ("icon.ico");
}

Platform::RenameResult WindowsPlatform::movePath (const juce::File& from, const juce::File& to)
{
    // With no flags, MoveFileExW fails when the target already exists and does not move across
    // volumes.
    if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), 0))
        return {};

    return {RenameResult::failed, "Windows system error code: " + juce::String ((int) GetLastError())};
}

bool WindowsPlatform::flushToDisk (const juce::File& fileOrFolder)
{
    // Folders are reported as flushed without a call, since only files are opened here.
    if (fileOrFolder.isDirectory())
        return true;

    const auto handle = CreateFileW (fileOrFolder.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    // The handle is closed whether or not the flush succeeded.
    const auto flushed = FlushFileBuffers (handle) != 0;
    CloseHandle (handle);
    return flushed;
}

bool WindowsPlatform::setFileAttributes (const juce::File& file, bool readOnly, bool hidden)
{
    const DWORD attributes = (readOnly ? FILE_ATTRIBUTE_READONLY : 0) | (hidden ? FILE_ATTRIBUTE_HIDDEN : 0);
    // SetFileAttributesW replaces the whole attribute set. Clearing both flags therefore writes
    // FILE_ATTRIBUTE_NORMAL, which must stand alone, instead of 0.
    return SetFileAttributesW (file.getFullPathName().toWideCharPointer(),
                               attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes)
           != 0;
}

bool WindowsPlatform::createShortcut (const juce::File& target, const juce::File& shortcut,
                                      const juce::String& description)
{
    return target.createShortcut (description, shortcut);
}

bool WindowsPlatform::startDetachedScript (const juce::File& script)
{
    auto commandLine = "cmd.exe /C \"" + script.getFullPathName() + "\"";
    // CreateProcessW may write into its command line, so the text is copied, with its terminating
    // null, into a buffer that can change.
    std::vector<wchar_t> writable (commandLine.toWideCharPointer(),
                                   commandLine.toWideCharPointer() + wcslen (commandLine.toWideCharPointer()) + 1);

    STARTUPINFOW startup = {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION process = {};

    // CREATE_NO_WINDOW and DETACHED_PROCESS run the script without a console tied to this process.
    if (!CreateProcessW (nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS,
                         nullptr, nullptr, &startup, &process))
        return false;

    // Both handles are closed at once; the script keeps running and is never waited for.
    CloseHandle (process.hThread);
    CloseHandle (process.hProcess);
    return true;
}

bool WindowsPlatform::openWithDefaultApplication (const juce::File& file)
{
    // JUCE hands the file to the shell, which opens it with the application associated with its
    // type.
    return file.startAsProcess();
}
} // namespace ZibWorks
