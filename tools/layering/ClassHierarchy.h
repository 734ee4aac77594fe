#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace KestraLayering
{
/** The class definitions of a set of C++ sources, read from their text: each class's name and the
    names of its bases, without namespaces or template arguments. Enough to tell which classes
    derive, directly or through others, from a given root such as JUCE's Component; two classes of
    one name count as one. */
class ClassHierarchy
{
public:
    struct Definition
    {
        std::string name;
        std::vector<std::string> bases;
        int line = 0;
        bool nested = false; // inside a class or function rather than directly in a namespace
    };

    /** Reads the class definitions of one file; a file that cannot be read adds nothing. */
    void addFile (const std::filesystem::path& file);

    /** Reads every header under a folder. */
    void addFolder (const std::filesystem::path& folder);

    /** The definitions read from a file, in their order. */
    const std::vector<Definition>& getDefinitions (const std::filesystem::path& file) const;

    /** The names of all classes that derive from the root, the root included; nested classes are not
        counted, so that a private helper does not lend its name to classes elsewhere. */
    std::set<std::string> getDerivedFrom (const std::string& root) const;

    /** The class definitions in a text. */
    static std::vector<Definition> parse (const std::string& text);

private:
    std::map<std::string, std::set<std::string>> basesByName;
    std::map<std::filesystem::path, std::vector<Definition>> definitionsByFile;
};
} // namespace KestraLayering
