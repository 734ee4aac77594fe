// Check of the build's layering: the engine targets (module DSP and hosting, graph and rack,
// parameters and their managers, the plug-in's processor, and the programs built on them) link no
// library of ours that defines a juce::Component subclass, and no source of a library they link
// includes a header of such a library. JUCE itself is one library and is not counted.
//
// Usage: kestra_layering_check <build-graph.txt>
// Prints every offence, naming the target and the library, and exits with 1 when there is one.

#include "layering/BuildGraph.h"
#include "layering/ClassHierarchy.h"

#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{
using KestraLayering::BuildGraph;
using KestraLayering::ClassHierarchy;

/** A GUI library with the first Component subclass found in it, as "Class (file:line)". */
using GuiLibraries = std::map<std::string, std::string>;

bool derivesFromAny (const ClassHierarchy::Definition& definition, const std::set<std::string>& classes)
{
    for (const auto& base : definition.bases)
        if (classes.count (base) != 0)
            return true;
    return false;
}

GuiLibraries findGuiLibraries (const BuildGraph& graph)
{
    ClassHierarchy hierarchy;
    hierarchy.addFolder (graph.juce);
    for (const auto& library : graph.libraries)
        for (const auto& source : graph.sources.at (library))
            hierarchy.addFile (source);

    const auto components = hierarchy.getDerivedFrom ("Component");
    GuiLibraries gui;

    for (const auto& library : graph.libraries)
        for (const auto& source : graph.sources.at (library))
            for (const auto& definition : hierarchy.getDefinitions (source))
                if (gui.count (library) == 0 && derivesFromAny (definition, components))
                    gui[library] = definition.name + " (" + source.lexically_relative (graph.root).string() + ":"
                                   + std::to_string (definition.line) + ")";

    return gui;
}

/** The quoted includes of a file with their line numbers. */
std::vector<std::pair<std::string, int>> readIncludes (const std::filesystem::path& file)
{
    static const std::regex include (R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<std::string, int>> includes;
    std::ifstream in (file);
    int lineNumber = 0;

    for (std::string line; std::getline (in, line);)
    {
        ++lineNumber;
        std::smatch match;
        if (std::regex_search (line, match, include))
            includes.emplace_back (match[1].str(), lineNumber);
    }

    return includes;
}

int check (const BuildGraph& graph)
{
    const auto gui = findGuiLibraries (graph);
    std::set<std::string> engineLibraries;
    int offences = 0;

    for (const auto& target : graph.engineTargets)
    {
        if (gui.count (target) != 0)
        {
            std::cout << "layering: the engine target " << target << " is itself a GUI library: it defines "
                      << gui.at (target) << "\n";
            ++offences;
        }

        engineLibraries.insert (target);
        for (const auto& [linked, chain] : graph.getLinkClosure (target))
        {
            if (gui.count (linked) != 0)
            {
                std::cout << "layering: " << target << " reaches the GUI library " << linked << " (" << chain
                          << "), which defines " << gui.at (linked) << "\n";
                ++offences;
            }
            else
            {
                engineLibraries.insert (linked);
            }
        }
    }

    for (const auto& library : engineLibraries)
    {
        if (gui.count (library) != 0 || graph.sources.count (library) == 0)
            continue;

        for (const auto& source : graph.sources.at (library))
        {
            for (const auto& [path, line] : readIncludes (source))
            {
                for (const auto& candidate : {graph.root / path, source.parent_path() / path})
                {
                    const auto owner = graph.findLibraryOf (candidate);
                    if (!owner)
                        continue;
                    if (gui.count (*owner) != 0)
                    {
                        std::cout << "layering: " << source.lexically_relative (graph.root).string() << ":" << line
                                  << " of the engine library " << library << " includes \"" << path
                                  << "\" of the GUI library " << *owner << "\n";
                        ++offences;
                    }
                    break;
                }
            }
        }
    }

    if (offences != 0)
        return 1;

    std::cout << "layering: " << graph.engineTargets.size() << " engine targets over " << engineLibraries.size()
              << " targets, clear of the GUI libraries:";
    for (const auto& [library, example] : gui)
        std::cout << " " << library;
    std::cout << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kestra_layering_check <build-graph.txt>\n";
        return 2;
    }

    try
    {
        return check (BuildGraph::read (argv[1]));
    }
    catch (const std::exception& e)
    {
        std::cerr << "kestra_layering_check: " << e.what() << "\n";
        return 2;
    }
}
