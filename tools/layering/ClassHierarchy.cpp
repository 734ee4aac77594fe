/*
 * Finds class and struct definitions in C++ text without a compiler. The text is tokenised with
 * comments and literals dropped, and each token is marked by whether it lies inside non-namespace
 * braces. parse then takes each class or struct keyword followed by a name and a base list or
 * body. addFile merges the bases of un-nested definitions into a map keyed by name, so classes
 * sharing a name pool their bases. getDerivedFrom grows a set from a root over that map until no
 * more names join.
 */
#include "ClassHierarchy.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace KestraLayering
{
namespace
{
struct Token
{
    std::string text;
    int line = 0;
};

bool isIdentifierChar (char c)
{
    return std::isalnum ((unsigned char) c) != 0 || c == '_';
}

/** Identifiers and single punctuation characters, without comments and literals; "::" is one token. */
std::vector<Token> tokenise (const std::string& text)
{
    std::vector<Token> tokens;
    // Lines count from 1; every branch that skips text still counts the newlines it passes, so
    // tokens keep their true line.
    int line = 1;
    const auto size = text.size();

    for (size_t i = 0; i < size;)
    {
        const auto c = text[i];

        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (std::isspace ((unsigned char) c) != 0)
        {
            ++i;
        }
        else if (text.compare (i, 2, "//") == 0)
        {
            while (i < size && text[i] != '\n')
                ++i;
        }
        else if (text.compare (i, 2, "/*") == 0)
        {
            const auto end = text.find ("*/", i + 2);
            // An unclosed block comment runs to the end of the text.
            const auto stop = end == std::string::npos ? size : end + 2;
            for (; i < stop; ++i)
                line += text[i] == '\n' ? 1 : 0;
        }
        else if (c == 'R' && i + 1 < size && text[i + 1] == '"' && (i == 0 || !isIdentifierChar (text[i - 1])))
        {
            // The closing text is built from the delimiter between the quote and the parenthesis:
            // for R"ab( ... )ab" it is )ab" followed by nothing else, so a plain )" inside does
            // not end the string.
            const auto open = text.find ('(', i + 2);
            const auto delimiter = ")" + text.substr (i + 2, open == std::string::npos ? 0 : open - i - 2) + "\"";
            const auto end = open == std::string::npos ? std::string::npos : text.find (delimiter, open);
            const auto stop = end == std::string::npos ? size : end + delimiter.size();
            for (; i < stop; ++i)
                line += text[i] == '\n' ? 1 : 0;
        }
        else if (c == '"' || c == '\'')
        {
            // A quoted literal ends at the matching quote or at a line end, and a backslash skips
            // the next character, so an escaped quote does not close it.
            for (++i; i < size && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\')
                    ++i;
            // Steps past the closing quote.
            ++i;
        }
        else if (isIdentifierChar (c))
        {
            const auto start = i;
            while (i < size && isIdentifierChar (text[i]))
                ++i;
            tokens.push_back ({text.substr (start, i - start), line});
        }
        else if (text.compare (i, 2, "::") == 0)
        {
            tokens.push_back ({"::", line});
            i += 2;
        }
        else
        {
            tokens.push_back ({std::string (1, c), line});
            ++i;
        }
    }

    return tokens;
}

// True when the word has no lower-case letter, e.g. EXPORT_API or 42.
bool isMacroName (const std::string& word)
{
    for (const auto c : word)
        if (std::islower ((unsigned char) c) != 0)
            return false;
    return true;
}

/** The unqualified name of a base written as tokens, without access, `virtual` or template arguments. */
std::string baseName (const std::vector<Token>& tokens, size_t begin, size_t end)
{
    // The last identifier at template depth 0 wins, so "public juce::Component" gives Component
    // and "Foo<int>" gives Foo.
    std::string name;
    int depth = 0;

    for (auto i = begin; i < end; ++i)
    {
        const auto& text = tokens[i].text;
        if (text == "<")
            ++depth;
        else if (text == ">")
            --depth;
        else if (depth == 0 && isIdentifierChar (text.front()) && text != "public" && text != "protected"
                 && text != "private" && text != "virtual" && text != "typename")
            name = text;
    }

    return name;
}
/** For each token, whether it stands inside braces other than a namespace's. */
std::vector<bool> findNestedTokens (const std::vector<Token>& tokens)
{
    std::vector<bool> nested (tokens.size(), false);
    std::vector<bool> openBraces; // true for a namespace's
    // Set by the keyword and cleared by ; or =, so a namespace alias (namespace a = b;) does not
    // mark the next brace as a namespace's.
    auto namespaceOpening = false;
    size_t nonNamespaceDepth = 0;

    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const auto& text = tokens[i].text;
        // A token is marked before its own brace is counted, so a class's opening { is not nested
        // but its members are.
        nested[i] = nonNamespaceDepth > 0;

        if (text == "namespace")
            namespaceOpening = true;
        else if (text == ";" || text == "=")
            namespaceOpening = false;
        else if (text == "{")
        {
            openBraces.push_back (namespaceOpening);
            nonNamespaceDepth += namespaceOpening ? 0 : 1;
            namespaceOpening = false;
        }
        else if (text == "}" && !openBraces.empty())
        {
            nonNamespaceDepth -= openBraces.back() ? 0 : 1;
            openBraces.pop_back();
        }
    }

    return nested;
}
} // namespace

std::vector<ClassHierarchy::Definition> ClassHierarchy::parse (const std::string& text)
{
    const auto tokens = tokenise (text);
    std::vector<Definition> definitions;
    const auto nested = findNestedTokens (tokens);

    // Stops one short of the end so a keyword always has a token after it.
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        if (tokens[i].text != "class" && tokens[i].text != "struct")
            continue;
        // enum class and enum struct declare no class.
        if (i > 0 && tokens[i - 1].text == "enum")
            continue;

        // Skips all-capitals words before the name, such as an export macro in "class API_EXPORT
        // Widget", while another word that is not final follows; so in "class FOO final" the name
        // stays FOO.
        auto at = i + 1;
        while (at + 1 < tokens.size() && isMacroName (tokens[at].text) && isIdentifierChar (tokens[at].text.front())
               && isIdentifierChar (tokens[at + 1].text.front()) && tokens[at + 1].text != "final")
            ++at;

        Definition definition;
        definition.line = tokens[i].line;
        definition.nested = nested[i];
        // A qualified name like Outer::Inner keeps only its last part.
        while (at < tokens.size() && isIdentifierChar (tokens[at].text.front()))
        {
            definition.name = tokens[at++].text;
            if (at < tokens.size() && tokens[at].text == "::")
                ++at;
            else
                break;
        }

        if (definition.name.empty() || definition.name == "final")
            continue;
        if (at < tokens.size() && tokens[at].text == "final")
            ++at;
        // Only a definition goes on with : or {; forward declarations (class A;) and uses such as
        // "class A* p" are dropped here.
        if (at >= tokens.size() || (tokens[at].text != ":" && tokens[at].text != "{"))
            continue;

        if (tokens[at].text == ":")
        {
            auto begin = ++at;
            int depth = 0;
            // Depth counts < and ( so that commas inside template arguments or macro calls do not
            // split bases.
            for (; at < tokens.size(); ++at)
            {
                const auto& t = tokens[at].text;
                if (t == "<" || t == "(")
                    ++depth;
                else if (t == ">" || t == ")")
                    --depth;
                else if (depth == 0 && (t == "," || t == "{" || t == ";"))
                {
                    const auto name = baseName (tokens, begin, at);
                    if (!name.empty())
                        definition.bases.push_back (name);
                    begin = at + 1;
                    if (t != ",")
                        break;
                }
            }
            // A base list that ends in ; or runs out without { is not a definition.
            if (at >= tokens.size() || tokens[at].text != "{")
                continue;
        }

        definitions.push_back (std::move (definition));
    }

    return definitions;
}

void ClassHierarchy::addFile (const std::filesystem::path& file)
{
    // Binary mode reads the bytes as they are, so line counting sees every newline.
    std::ifstream in (file, std::ios::binary);
    if (!in)
        return;

    std::ostringstream text;
    text << in.rdbuf();

    auto definitions = parse (text.str());
    // Nested definitions are still stored for getDefinitions but are kept out of the hierarchy.
    for (const auto& definition : definitions)
        if (!definition.nested)
            basesByName[definition.name].insert (definition.bases.begin(), definition.bases.end());

    definitionsByFile[file] = std::move (definitions);
}

void ClassHierarchy::addFolder (const std::filesystem::path& folder)
{
    // Uses the error_code form, so a folder that cannot be opened adds nothing instead of
    // throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            addFile (entry.path());
}

const std::vector<ClassHierarchy::Definition>& ClassHierarchy::getDefinitions (const std::filesystem::path& file) const
{
    // A file never read gets a shared empty list, so the returned reference stays valid.
    static const std::vector<Definition> none;
    const auto found = definitionsByFile.find (file);
    return found != definitionsByFile.end() ? found->second : none;
}

std::set<std::string> ClassHierarchy::getDerivedFrom (const std::string& root) const
{
    std::set<std::string> derived{root};

    // Repeats passes until one adds nothing, since a class may be visited before its base joins.
    // E.g. with A : B and B : Component, the first pass adds only B (A comes first in map order)
    // and the second adds A.
    for (auto grew = true; grew;)
    {
        grew = false;
        for (const auto& [name, bases] : basesByName)
        {
            if (derived.count (name) != 0)
                continue;
            for (const auto& base : bases)
            {
                if (derived.count (base) != 0)
                {
                    derived.insert (name);
                    grew = true;
                    break;
                }
            }
        }
    }

    return derived;
}
} // namespace KestraLayering
