#include "common/FolderListing.h"

#include "common/Utf8Text.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace Tessavon
{
namespace
{
namespace fs = std::filesystem;

/** The entry's name as JUCE text, or nothing when it is not well-formed UTF-8. */
std::optional<juce::String> checkedName (const fs::path& path)
{
    const auto fileName = path.filename();
    const auto& name = fileName.native();

    if constexpr (std::is_same_v<fs::path::value_type, char>)
    {
        if (!Utf8Text::isWellFormed (name.data(), name.size()))
            return std::nullopt;

        return juce::String::fromUTF8 (name.data(), (int) name.size());
    }
    else
    {
        // Wide names (Windows) are converted by JUCE's own checked UTF-16 path.
        return juce::String (name.c_str());
    }
}

fs::path toPath (const juce::String& text)
{
    if constexpr (std::is_same_v<fs::path::value_type, char>)
        return fs::path (text.toStdString());
    else
        return fs::path (text.toWideCharPointer());
}

bool isOnlyDots (const juce::String& name)
{
    return name.containsOnly (".");
}

/** What tells a folder from every other, links followed; nothing when it cannot be reached.
    Device and inode take one lookup of the path, where its canonical form would take one for each
    of its parts, which made a listing grow with the cube of the folders' depth. */
std::optional<std::string> folderIdentity (const fs::path& folder)
{
#if JUCE_WINDOWS
    std::error_code error;
    const auto real = fs::canonical (folder, error);

    if (error)
        return std::nullopt;

    return real.string();
#else
    struct stat info;

    if (::stat (folder.c_str(), &info) != 0)
        return std::nullopt;

    return std::to_string (info.st_dev) + ":" + std::to_string (info.st_ino);
#endif
}

class Walk
{
public:
    Walk (int whatToLookFor, bool intoSubFolders, const juce::String& pattern)
        : what (whatToLookFor)
        , recursive (intoSubFolders)
        , wildcard (pattern)
    {
    }

    juce::Array<juce::File> run (const juce::File& folder)
    {
        std::vector<juce::File> pending{folder};

        while (!pending.empty())
        {
            const auto next = pending.back();
            pending.pop_back();
            listOne (next, pending);
        }

        return found;
    }

private:
    /** False when the folder was entered before, through a link or otherwise. */
    bool enter (const fs::path& folder)
    {
        const auto identity = folderIdentity (folder);
        return identity.has_value() && entered.insert (*identity).second;
    }

    void listOne (const juce::File& folder, std::vector<juce::File>& pending)
    {
        const auto folderPath = toPath (folder.getFullPathName());

        if (!enter (folderPath))
            return;

        std::error_code error;
        fs::directory_iterator entries (folderPath, fs::directory_options::skip_permission_denied, error);
        const auto folderText = juce::File::addTrailingSeparator (folder.getFullPathName());

        for (; !error && entries != fs::directory_iterator(); entries.increment (error))
        {
            const auto name = checkedName (entries->path());

            if (!name.has_value() || isOnlyDots (*name))
                continue;

            // Follows links, as JUCE does: a dangling link is no folder.
            std::error_code kindError;
            const auto isFolder = entries->is_directory (kindError) && !kindError;
            const auto file = juce::File::createFileWithoutCheckingPath (folderText + *name);
            const auto isHidden = name->startsWithChar ('.');

            if (isFolder && recursive && (!isHidden || (what & juce::File::ignoreHiddenFiles) == 0))
                pending.push_back (file);

            const auto wanted = (what & (isFolder ? juce::File::findDirectories : juce::File::findFiles)) != 0;

            if (wanted && !(isHidden && (what & juce::File::ignoreHiddenFiles) != 0)
                && name->matchesWildcard (wildcard, !juce::File::areFileNamesCaseSensitive()))
                found.add (file);
        }
    }

    const int what;
    const bool recursive;
    const juce::String wildcard;
    std::set<std::string> entered;
    juce::Array<juce::File> found;
};
} // namespace

juce::Array<juce::File> FolderListing::list (const juce::File& folder, int whatToLookFor, bool recursive,
                                             const juce::String& wildcard)
{
    if (folder == juce::File())
        return {};

    return Walk (whatToLookFor, recursive, wildcard).run (folder);
}
} // namespace Tessavon
