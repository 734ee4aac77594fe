/*
 * For each of four fixed byte-sequence stems, creates in the folder a small file, a subfolder
 * holding an empty file, a named pipe and a symlink to an absent target. Only the names whose
 * creation succeeded are recorded. The destructor removes those recursively and ignores errors.
 */
#include "support/BadlyNamedEntries.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace KestraTest
{
BadlyNamedEntries::BadlyNamedEntries (const juce::File& folder, const juce::String& extension)
    : folderPath (folder.getFullPathName().toStdString() + "/")
{
    std::string overlong;

    // Repeats the two-byte sequence 40 times, an 80-byte stem.
    for (int i = 0; i < 40; ++i)
        overlong += "\xc1\x81";

    const std::string brokenParts[] = {overlong, "cut\xe2\x82",
                                       "lead\xff"
                                       "byte",
                                       "\x80stray"};
    const auto ext = extension.toStdString();

    for (const auto& broken : brokenParts)
    {
        const auto file = broken + " file" + ext;

        // Failures are skipped silently; only created entries are recorded, so the destructor
        // removes nothing it did not make.
        if (const auto fd = ::open ((folderPath + file).c_str(), O_CREAT | O_WRONLY, 0600); fd >= 0)
        {
            static constexpr char content[] = "not a preset";
            [[maybe_unused]] const auto written = ::write (fd, content, sizeof (content) - 1);
            ::close (fd);
            names.push_back (file);
        }

        if (const auto subFolder = broken + " folder"; ::mkdir ((folderPath + subFolder).c_str(), 0700) == 0)
        {
            if (const auto fd = ::open ((folderPath + subFolder + "/inner" + ext).c_str(), O_CREAT | O_WRONLY, 0600);
                fd >= 0)
                ::close (fd);

            names.push_back (subFolder);
        }

        if (const auto pipe = broken + " pipe" + ext; ::mkfifo ((folderPath + pipe).c_str(), 0600) == 0)
            names.push_back (pipe);

        // The target "missing" plus the extension is never created here, so the link dangles.
        if (const auto link = broken + " link" + ext;
            ::symlink ((folderPath + "missing" + ext).c_str(), (folderPath + link).c_str()) == 0)
            names.push_back (link);
    }
}

BadlyNamedEntries::~BadlyNamedEntries()
{
    for (const auto& name : names)
    {
        std::error_code error;
        // The error_code overload keeps failures from throwing out of the destructor.
        std::filesystem::remove_all (folderPath + name, error);
    }
}
} // namespace KestraTest
