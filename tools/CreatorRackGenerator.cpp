// Build-time tool: turns the creator rack's readable source into the binary rack tree
// ("rackProcessorSaveTree") and writes a C++ source that defines its bytes and their count.
// A source that gives no consistent tree stops the build with a message naming the entry.
//
// Usage: kestra_creator_rack_generator <source.json> <manifest.json> <output.cpp> <namespace> <symbol>

#include "GeneratedSource.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/Product.h"
#include "tools/creatorrack/CreatorRackBuilder.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::String generateSource (const juce::MemoryBlock& bytes, const juce::String& nameSpace, const juce::String& symbol,
                             const juce::String& inputName)
{
    juce::MemoryOutputStream out;
    out << "// Generated from " << inputName << " by kestra_creator_rack_generator. Do not edit.\n\n"
        << "#include <cstddef>\n\n"
        << "namespace " << nameSpace << "\n{\n"
        << "extern const unsigned char " << symbol << "[];\n"
        << "extern const std::size_t " << symbol << "Size;\n\n"
        << "const unsigned char " << symbol << "[] = {";

    for (size_t i = 0; i < bytes.getSize(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << (int) (unsigned char) bytes[i] << ",";

    out << "\n};\n\n"
        << "const std::size_t " << symbol << "Size = " << (juce::int64) bytes.getSize() << ";\n"
        << "} // namespace " << nameSpace << "\n";

    return out.toString();
}

juce::File argumentFile (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

int generate (char** argv)
{
    const auto input = argumentFile (argv[1]);
    const auto manifest = argumentFile (argv[2]);
    const auto output = argumentFile (argv[3]);
    juce::MemoryBlock sourceBytes, manifestBytes;

    if (!input.loadFileAsData (sourceBytes) || !manifest.loadFileAsData (manifestBytes))
    {
        std::cerr << "kestra_creator_rack_generator: cannot read " << input.getFullPathName() << " or "
                  << manifest.getFullPathName() << "\n";
        return 1;
    }

    juce::MemoryBlock treeBytes;

    try
    {
        const auto source = Tessavon::CreatorRack::CreatorRackSource::parse (
            juce::String::fromUTF8 ((const char*) sourceBytes.getData(), (int) sourceBytes.getSize()));
        const auto product = Tessavon::Garrowin::Product::fromManifestJson ((const char*) manifestBytes.getData(),
                                                                            manifestBytes.getSize());
        const auto tree = Tessavon::CreatorRack::buildRackTree (source, product);
        juce::MemoryOutputStream stream (treeBytes, false);
        tree.writeToStream (stream);
        stream.flush();

        // What the plug-in reads back must pass the check every stored tree passes, unchanged.
        if (!tree.isEquivalentTo (Tessavon::BinaryValueTreeGuard::read (treeBytes)))
            throw Tessavon::CreatorRack::SourceError ("the written tree does not read back unchanged");
    }
    catch (const Tessavon::CreatorRack::SourceError& error)
    {
        std::cerr << input.getFullPathName() << ": " << error.what() << "\n";
        return 1;
    }

    const auto text = generateSource (treeBytes, argv[4], argv[5], input.getFileName());

    return Tessavon::Tools::writeGeneratedSource (output, text) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: kestra_creator_rack_generator <source.json> <manifest.json> <output.cpp> <namespace> "
                     "<symbol>\n";
        return 2;
    }

    // Macros rename themselves and the modules post work on the message thread: run as one.
    juce::ScopedJuceInitialiser_GUI juce;
    return generate (argv);
}
