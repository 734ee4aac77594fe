/*
 * Reads a build's target graph from a tab-separated record file into public lists and maps. It
 * then answers two questions: which targets a target reaches through links, each with the chain
 * that reaches it, and which of our libraries owns a given source file. read fills everything,
 * including the private file-to-library index, so findLibraryOf only finds files in a graph that
 * came from read.
 */
#include "BuildGraph.h"

#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace KestraLayering
{
namespace
{
std::vector<std::string> splitFields (const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in (line);
    // Empty fields between adjacent tabs are kept, so a record with a missing field still fails
    // the count check in read.
    for (std::string field; std::getline (in, field, '\t');)
        fields.push_back (field);
    return fields;
}
} // namespace

BuildGraph BuildGraph::read (const std::filesystem::path& file)
{
    std::ifstream in (file);
    if (!in)
        throw std::runtime_error ("cannot read " + file.string());

    BuildGraph graph;
    int lineNumber = 0;

    for (std::string line; std::getline (in, line);)
    {
        ++lineNumber;
        // Skipping empty lines also keeps fields non-empty, so front() below is valid.
        if (line.empty())
            continue;

        const auto fields = splitFields (line);
        const auto& kind = fields.front();
        // source and link take two arguments and the other kinds one, e.g. "link app core" splits
        // into three fields.
        const auto expected = (kind == "source" || kind == "link") ? 3u : 2u;

        if (fields.size() != expected
            || (kind != "root" && kind != "juce" && kind != "library" && kind != "engine" && kind != "source"
                && kind != "link"))
            throw std::runtime_error (file.string() + ":" + std::to_string (lineNumber) + ": not a record: " + line);

        if (kind == "root")
            graph.root = fields[1];
        else if (kind == "juce")
            graph.juce = fields[1];
        else if (kind == "library")
            graph.libraries.push_back (fields[1]);
        else if (kind == "engine")
            graph.engineTargets.push_back (fields[1]);
        else if (kind == "source")
            graph.sources[fields[1]].push_back (std::filesystem::path (fields[2]).lexically_normal());
        else
            graph.links[fields[1]].push_back (fields[2]);
    }

    // Built after every record is read, because a library line may come after its source lines. A
    // file listed under two libraries maps to the one that comes later in libraries.
    for (const auto& library : graph.libraries)
        for (const auto& source : graph.sources[library])
            graph.libraryByFile[source] = library;

    return graph;
}

std::map<std::string, std::string> BuildGraph::getLinkClosure (const std::string& target) const
{
    std::map<std::string, std::string> chains;
    // Breadth-first from the target, so each reached target keeps the first chain found, which has
    // the fewest links. The target itself is never added, even when a cycle leads back to it.
    std::deque<std::pair<std::string, std::string>> open{{target, target}};

    while (!open.empty())
    {
        const auto [name, chain] = open.front();
        open.pop_front();

        const auto found = links.find (name);
        if (found == links.end())
            continue;

        for (const auto& linked : found->second)
        {
            if (linked == target || chains.count (linked) != 0)
                continue;
            const auto linkedChain = chain + " -> " + linked;
            chains[linked] = linkedChain;
            open.emplace_back (linked, linkedChain);
        }
    }

    return chains;
}

std::optional<std::string> BuildGraph::findLibraryOf (const std::filesystem::path& file) const
{
    // Normalises as read does, so "src/./a.cpp" finds "src/a.cpp".
    const auto found = libraryByFile.find (file.lexically_normal());
    if (found == libraryByFile.end())
        return std::nullopt;
    return found->second;
}
} // namespace KestraLayering
