// Build-time tool: turns the editor face's readable source, with the creator rack's source for
// the macros it binds, into the editor's design state tree ("CanvasState") and writes a C++ source
// that defines its bytes, their count and the design's revealed properties. A source that gives
// no consistent design stops the build with a message naming the entry.
//
// Usage: kestra_editor_face_generator <face.json> <creator-rack.json> <output.cpp> <namespace>

#include "GeneratedSource.h"
#include "common/JsonReader.h"
#include "common/Utf8Text.h"
#include "tools/editorface/EditorFaceBuilder.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::String generateEditorDesignSource (const juce::MemoryBlock& bytes, const juce::String& revealed,
                                         const juce::String& nameSpace, const juce::String& inputName)
{
    juce::MemoryOutputStream out;
    out << "// Generated from " << inputName << " by kestra_editor_face_generator. Do not edit.\n\n"
        << "#include <cstddef>\n\n"
        << "namespace " << nameSpace << "\n{\n"
        << "extern const unsigned char editorDesign[];\n"
        << "extern const std::size_t editorDesignSize;\n"
        << "extern const char* const editorRevealedProperties;\n\n"
        << "const char* const editorRevealedProperties = " << revealed.quoted() << ";\n\n"
        << "const unsigned char editorDesign[] = {";

    for (size_t i = 0; i < bytes.getSize(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << (int) (unsigned char) bytes[i] << ",";

    out << "\n};\n\n"
        << "const std::size_t editorDesignSize = " << (juce::int64) bytes.getSize() << ";\n"
        << "} // namespace " << nameSpace << "\n";

    return out.toString();
}

juce::File editorFaceArgumentFile (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

bool readJson (const juce::File& file, juce::var& result)
{
    juce::MemoryBlock bytes;

    if (!file.loadFileAsData (bytes) || !Tessavon::Utf8Text::isWellFormed (bytes.getData(), bytes.getSize()))
    {
        std::cerr << file.getFullPathName() << ": not readable as UTF-8 text\n";
        return false;
    }

    const auto parsed = Tessavon::JsonReader::parse (
        juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()), result);

    if (parsed.failed() || !result.isObject())
    {
        std::cerr << file.getFullPathName() << ": " << (parsed.failed() ? parsed.getErrorMessage() : "not an object")
                  << "\n";
        return false;
    }

    return true;
}

int generate (char** argv)
{
    const auto input = editorFaceArgumentFile (argv[1]);
    const auto rackSource = editorFaceArgumentFile (argv[2]);
    const auto output = editorFaceArgumentFile (argv[3]);
    juce::var face, rack;

    if (!readJson (input, face) || !readJson (rackSource, rack))
        return 1;

    juce::MemoryBlock treeBytes;
    juce::String revealed;

    try
    {
        const auto tree = Tessavon::Tools::EditorFaceBuilder::build (face, rack);
        revealed = tree["RevealedProperties"].toString();
        juce::MemoryOutputStream stream (treeBytes, false);
        tree.writeToStream (stream);
    }
    catch (const Tessavon::Tools::SourceError& error)
    {
        std::cerr << input.getFullPathName() << ": " << error.what() << "\n";
        return 1;
    }

    const auto text = generateEditorDesignSource (treeBytes, revealed, argv[4], input.getFileName());

    return Tessavon::Tools::writeGeneratedSource (output, text) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: kestra_editor_face_generator <face.json> <creator-rack.json> <output.cpp> <namespace>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return generate (argv);
}
