#include "common/FolderListing.h"
#include "common/Utf8Text.h"
#include "fuzz/FuzzTargets.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace Tessavon::Fuzz
{
namespace
{
/** A folder of this process's own, made on first use and removed at exit. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("kestra-fuzz-names", "", false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
    }

    const juce::File folder;
};

/** Whether the bytes can name an entry of a folder: no separator or NUL, not "." or "..", and
    within the file system's 255 bytes. */
bool canNameAnEntry (const std::string& name)
{
    return !name.empty() && name.size() <= 255 && name.find ('/') == std::string::npos
           && name.find ('\0') == std::string::npos && name != "." && name != "..";
}
} // namespace

void listFolderEntryName (const std::uint8_t* data, size_t size)
{
    const std::string name (reinterpret_cast<const char*> (data), size);

    if (!canNameAnEntry (name))
        return;

    static const ScratchFolder scratch;
    const auto path = scratch.folder.getFullPathName().toStdString() + "/" + name;
    const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY, 0600);

    if (fd < 0)
        return;

    ::close (fd);

    const auto listed = FolderListing::list (scratch.folder, juce::File::findFilesAndDirectories, true);
    const auto onlyDots = name.find_first_not_of ('.') == std::string::npos;
    const auto expected = Utf8Text::isWellFormed (data, size) && !onlyDots ? 1 : 0;
    ::unlink (path.c_str());

    require (listed.size() == expected, "a listing shows an entry exactly when its name is well-formed UTF-8");

    if (expected == 1)
        require (listed.getReference (0).getFileName().toStdString() == name, "a listed name reads back as its bytes");
}
} // namespace Tessavon::Fuzz
