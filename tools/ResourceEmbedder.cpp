// Build-time tool: checks one built-in resource and writes a C++ source that defines its bytes as
// a resource record of the canvas' built-in table.
//
// Usage:
//   kestra_resource_embedder font <name> <input.ttf> <family> <style> <output.cpp>
//   kestra_resource_embedder svg <name> <input.svg> <width> <height> <main colour> <output.cpp>
//
// A font must load as a typeface of the given family and style. A picture must be an SVG document
// whose view box is 0 0 width height, whose drawing spans exactly that box, and whose first
// "fill:#" gives the main colour (eight hexadecimal digits ARGB; 000000FF when it has none).

#include "GeneratedSource.h"
#include "compat/TypefaceFromData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::String checkFont (const juce::MemoryBlock& bytes, const juce::String& family, const juce::String& style)
{
    const auto typeface = compat::createTypefaceFromData (bytes.getData(), bytes.getSize());

    if (typeface == nullptr)
        return "not a font";

    if (typeface->getName() != family || typeface->getStyle() != style)
        return "holds " + typeface->getName() + " " + typeface->getStyle() + ", expected " + family + " " + style;

    return {};
}

/** The colour the canvas reads from an SVG: "FF" and the six characters after the first "fill:#". */
juce::uint32 mainColourOf (const juce::String& text)
{
    const auto hex = "0xFF" + text.fromFirstOccurrenceOf ("fill:#", false, false).substring (0, 6);
    return (juce::uint32) hex.getHexValue32();
}

juce::String checkPicture (const juce::MemoryBlock& bytes, float width, float height, const juce::String& colour)
{
    const auto text = bytes.toString();
    const auto xml = juce::parseXMLIfTagMatches (text, "svg");

    if (xml == nullptr)
        return "not an SVG document";

    const auto viewBox = juce::StringArray::fromTokens (xml->getStringAttribute ("viewBox"), " ,", "");
    const juce::Rectangle<float> expected (0.0f, 0.0f, width, height);

    if (viewBox.size() != 4
        || juce::Rectangle<float> (viewBox[0].getFloatValue(), viewBox[1].getFloatValue(), viewBox[2].getFloatValue(),
                                   viewBox[3].getFloatValue())
               != expected)
        return "the view box is not 0 0 " + juce::String (width) + " " + juce::String (height);

    const auto drawable = juce::Drawable::createFromImageData (bytes.getData(), bytes.getSize());

    if (drawable == nullptr)
        return "draws nothing";

    const auto bounds = drawable->getDrawableBounds();
    const auto near = [] (float a, float b) { return std::abs (a - b) < 0.01f; };

    if (!near (bounds.getX(), 0.0f) || !near (bounds.getY(), 0.0f) || !near (bounds.getWidth(), width)
        || !near (bounds.getHeight(), height))
        return "the drawing spans " + bounds.toString() + ", not its view box";

    const auto expectedColour = (juce::uint32) colour.getHexValue32();

    if (mainColourOf (text) != expectedColour)
        return "the main colour is " + juce::String::toHexString ((int) mainColourOf (text)) + ", expected " + colour;

    return {};
}

juce::String generateSource (const juce::MemoryBlock& bytes, const juce::String& name, const juce::String& inputName)
{
    juce::MemoryOutputStream out;
    out << "// Generated from " << inputName << " by kestra_resource_embedder. Do not edit.\n\n"
        << "#include \"canvas/builtin/Resource.h\"\n\n"
        << "namespace Tessavon::Pellomir::BuiltInResources::Data\n{\n"
        << "namespace\n{\n"
        << "const unsigned char bytes[] = {";

    for (size_t i = 0; i < bytes.getSize(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << (int) (unsigned char) bytes[i] << ",";

    out << "\n};\n} // namespace\n\n"
        << "extern const Resource " << name << ";\n"
        << "const Resource " << name << "{\"" << name << "\", bytes, sizeof (bytes)};\n"
        << "} // namespace Tessavon::Pellomir::BuiltInResources::Data\n";

    return out.toString();
}

bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && !juce::CharacterFunctions::isDigit (name[0])
           && name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

int fail (const juce::String& what, const juce::String& why)
{
    std::cerr << what << ": " << why << "\n";
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    const auto isFont = args.size() == 6 && args[0] == "font";
    const auto isPicture = args.size() == 7 && args[0] == "svg";

    if (!isFont && !isPicture)
    {
        std::cerr << "usage: kestra_resource_embedder font <name> <input.ttf> <family> <style> <output.cpp>\n"
                     "       kestra_resource_embedder svg <name> <input.svg> <width> <height> <colour> <output.cpp>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto name = args[1];
    const auto input = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]);
    juce::MemoryBlock bytes;

    if (!isPlainName (name))
        return fail (name, "not a plain resource name");

    if (!input.loadFileAsData (bytes) || bytes.isEmpty())
        return fail (input.getFullPathName(), "cannot be read");

    const auto problem = isFont ? checkFont (bytes, args[3], args[4])
                                : checkPicture (bytes, args[3].getFloatValue(), args[4].getFloatValue(), args[5]);

    if (problem.isNotEmpty())
        return fail (input.getFullPathName(), problem);

    const auto source = generateSource (bytes, name, input.getFileName());

    return Tessavon::Tools::writeGeneratedSource (output, source) ? 0 : 1;
}
