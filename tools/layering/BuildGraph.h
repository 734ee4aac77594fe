#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace KestraLayering
{
/** The targets of a build as its configuration wrote them down, one record a line, fields split
    by tabs:
        root <folder>            the folder that include paths start from
        juce <folder>            JUCE's modules
        library <target>         a library of ours
        source <target> <file>   a source of a target
        link <target> <target>   a direct link
        engine <target>          a target that must stay clear of GUI libraries */
class BuildGraph
{
public:
    /** Reads the records; throws std::runtime_error naming the line of a record it cannot read. */
    static BuildGraph read (const std::filesystem::path& file);

    std::filesystem::path root, juce;
    std::vector<std::string> libraries, engineTargets;
    std::map<std::string, std::vector<std::filesystem::path>> sources;
    std::map<std::string, std::vector<std::string>> links;

    /** The targets a target links, directly or through others, each with the chain that reaches
        it ("a -> b -> c"). */
    std::map<std::string, std::string> getLinkClosure (const std::string& target) const;

    /** The library among ours that a file is a source of. */
    std::optional<std::string> findLibraryOf (const std::filesystem::path& file) const;

private:
    std::map<std::filesystem::path, std::string> libraryByFile;
};
} // namespace KestraLayering
