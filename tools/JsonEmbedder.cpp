// Build-time tool: checks that a JSON file is UTF-8 holding one JSON object (with "manifest" after
// the symbol: the product manifest as the product reads it), then writes a C++ source that defines
// its bytes as a zero-terminated char array and their count. A file it refuses stops the build with
// a message naming the entry.
//
// Usage: kestra_json_embedder <input.json> <output.cpp> <namespace> <symbol> [manifest]

#include "GeneratedSource.h"
#include "common/JsonReader.h"
#include "common/Utf8Text.h"
#include "tools/sources/ManifestSourceCheck.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
juce::String checkJson (const juce::MemoryBlock& bytes, bool isManifest)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    if (!Tessavon::Utf8Text::isWellFormed (data, (size_t) size))
        return "not UTF-8 text";

    juce::var parsed;
    const auto result = Tessavon::JsonReader::parse (juce::String::fromUTF8 (data, size), parsed);

    if (result.failed())
        return result.getErrorMessage();

    if (parsed.getDynamicObject() == nullptr)
        return "the top level is not a JSON object";

    if (isManifest)
    {
        try
        {
            Tessavon::Tools::ManifestSourceCheck::check (parsed);
        }
        catch (const Tessavon::Tools::SourceError& error)
        {
            return error.what();
        }
    }

    return {};
}

juce::String generateSource (const juce::MemoryBlock& bytes, const juce::String& nameSpace, const juce::String& symbol,
                             const juce::String& inputName)
{
    juce::MemoryOutputStream out;
    out << "// Generated from " << inputName << " by kestra_json_embedder. Do not edit.\n\n"
        << "#include <cstddef>\n\n"
        << "namespace " << nameSpace << "\n{\n"
        << "extern const char " << symbol << "[];\n"
        << "extern const std::size_t " << symbol << "Size;\n\n"
        << "const char " << symbol << "[] = {";

    for (size_t i = 0; i < bytes.getSize(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << (int) (unsigned char) bytes[i] << ",";

    out << "\n    0};\n\n"
        << "const std::size_t " << symbol << "Size = " << (juce::int64) bytes.getSize() << ";\n"
        << "} // namespace " << nameSpace << "\n";

    return out.toString();
}
} // namespace

int main (int argc, char** argv)
{
    const auto isManifest = argc == 6 && juce::String (argv[5]) == "manifest";

    if (argc != 5 && !isManifest)
    {
        std::cerr << "usage: kestra_json_embedder <input.json> <output.cpp> <namespace> <symbol> [manifest]\n";
        return 2;
    }

    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    juce::MemoryBlock bytes;

    if (!input.loadFileAsData (bytes))
    {
        std::cerr << input.getFullPathName() << ": cannot be read\n";
        return 1;
    }

    if (const auto error = checkJson (bytes, isManifest); error.isNotEmpty())
    {
        std::cerr << input.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    const auto source = generateSource (bytes, argv[3], argv[4], input.getFileName());

    return Tessavon::Tools::writeGeneratedSource (output, source) ? 0 : 1;
}
