// Build-time tool: checks the installer's manifest and makes its named-resource table.
//
// Usage:
//   kestra_installer_resources check-manifest <Manifest.xml>
//   kestra_installer_resources generate <sources folder> <built module> <VST3 object name>
//                                       <output folder> <output.cpp>
//
// The sources folder holds the manifest, the licence text, the background's gradient description
// and the SVG art. The payload is made from the built VST3 bundle (the built module's bundle, its
// module stripped as it was built), named after the manifest object; it is cut into 8 MiB pieces.
// Pictures, the icon file and the zipped licence are made from their sources; the table lists every
// resource in its fixed order and is written as installer/BinaryData.h declares it.

#include "GeneratedSource.h"
#include "installer/InstallerVocabulary.h"
#include "installer/ManifestCheck.h"
#include "installerresources/PayloadBuilder.h"
#include "installerresources/PictureMaker.h"
#include "installerresources/ResourceTableWriter.h"

#include <iostream>

namespace
{
using namespace Tessavon::Tools;

// How each resource in the table is produced; generate handles each kind in its own case.
enum class Kind
{
    payloadPieces,
    licence,
    gradient,
    svg,
    iconPicture,
    manifest,
    // The resource name is listed with an empty file rather than anything made.
    emptyPayload,
    iconFile
};

/** The table, in its order: the file each resource is made from and how. */
struct Row
{
    // The resource's name in the table and, for made files, the output file's name; payload pieces
    // add their index to it.
    const char* sourceFilename;
    Kind kind;
    // File name inside the sources folder, or nullptr for the two payload rows, which take nothing
    // from the sources.
    const char* source;
    // Edge in pixels for iconPicture rows; 0 where no size applies.
    int pictureSize;
};

// Entries are listed in this order; the installer icon SVG feeds four rows: two large PNGs, the
// 46-pixel PNG and the .ico file.
const Row rows[] = {
    {"Payload.zip.zibChunk", Kind::payloadPieces, nullptr, 0},
    {"EULA.html.zip", Kind::licence, "EULA.html", 0},
    {"BackgroundGradient.png", Kind::gradient, "BackgroundGradient.json", 0},
    {"Close_Hover.svg", Kind::svg, "Close_Hover.svg", 0},
    {"Close_Normal.svg", Kind::svg, "Close_Normal.svg", 0},
    {"DestChoose_Hover.svg", Kind::svg, "DestChoose_Hover.svg", 0},
    {"DestChoose_Normal.svg", Kind::svg, "DestChoose_Normal.svg", 0},
    {"Icon check.svg", Kind::svg, "Icon check.svg", 0},
    {"Icon error-outline.svg", Kind::svg, "Icon error-outline.svg", 0},
    {"Installer_Icon_512.png", Kind::iconPicture, "InstallerIcon.svg", 512},
    {"Installer_Icon_1024.png", Kind::iconPicture, "InstallerIcon.svg", 1024},
    {"Loading_Arrow.svg", Kind::svg, "Loading_Arrow.svg", 0},
    {"Loading_Dots.svg", Kind::svg, "Loading_Dots.svg", 0},
    {"Manifest.xml", Kind::manifest, "Manifest.xml", 0},
    {"Payload.zip", Kind::emptyPayload, nullptr, 0},
    {"registry.ico", Kind::iconFile, "InstallerIcon.svg", 0},
    {"WindowsSecurityIcon.svg", Kind::svg, "WindowsSecurityIcon.svg", 0},
    {"ZIB_46.png", Kind::iconPicture, "InstallerIcon.svg", 46},
};

// 8 × 1024 × 1024 = 8,388,608 bytes per payload piece.
constexpr size_t payloadPieceSize = 8 * 1024 * 1024;
// Sizes in pixels of the images put in registry.ico, largest first.
const juce::Array<int> iconSizes{256, 128, 64, 48, 32, 16};

// Returns 1 so that callers can return the exit code in the same statement.
int fail (const juce::String& what, const juce::String& why)
{
    std::cerr << what << ": " << why << "\n";
    return 1;
}

/** Writes the bytes unless the file already holds them, so that nothing is built again for them. */
bool writeIfChanged (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryBlock existing;

    // An identical file is not rewritten, so its modification time stays and nothing depending on
    // it is rebuilt.
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == data)
        return true;

    // Creates the output folder first so a fresh build folder can be written to.
    if (file.getParentDirectory().createDirectory() && file.replaceWithData (data.getData(), data.getSize()))
        return true;

    std::cerr << file.getFullPathName() << ": cannot be written\n";
    return false;
}

/** The parsed manifest source, or an invalid tree with the first fault in error. */
juce::ValueTree readManifest (const juce::File& file, juce::String& error)
{
    const auto text = file.loadFileAsString();
    const auto xml = juce::parseXML (text);

    if (xml == nullptr)
    {
        error = "not an XML document";
        return {};
    }

    const auto manifest = juce::ValueTree::fromXml (*xml);
    // An empty fault string means the manifest passed the check.
    const auto fault =
        ZibWorks::ManifestCheck::findFirstFault (manifest, ZibWorks::ManifestCheck::checkWrittenDestination);

    if (fault.isNotEmpty())
    {
        error = "the installer manifest is incomplete: " + fault;
        return {};
    }

    return manifest;
}

juce::MemoryBlock zipLicence (const juce::File& licence, juce::String& error)
{
    juce::MemoryBlock text;

    // The licence must be valid UTF-8 and contain both an opening and a closing html tag, in any
    // letter case.
    if (!licence.loadFileAsData (text)
        || !juce::CharPointer_UTF8::isValidString (static_cast<const char*> (text.getData()), (int) text.getSize())
        || !text.toString().containsIgnoreCase ("<html") || !text.toString().containsIgnoreCase ("</html>"))
    {
        error = "not an HTML document in UTF-8";
        return {};
    }

    juce::ZipFile::Builder builder;
    // Uses the highest compression level and a fixed entry time, so the same licence always zips
    // to the same bytes and writeIfChanged leaves the file alone.
    builder.addEntry (new juce::MemoryInputStream (text, false), 9, "EULA.html",
                      juce::Time (2024, 0, 1, 0, 0, 0, 0, false));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

struct Arguments
{
    juce::File sources, builtModule;
    juce::String vst3ObjectName;
    juce::File outputFolder, outputSource;
};

int generate (const Arguments& args)
{
    juce::String error;
    const auto manifestFile = args.sources.getChildFile ("Manifest.xml");
    const auto manifest = readManifest (manifestFile, error);

    if (!manifest.isValid())
        return fail (manifestFile.getFullPathName(), error);

    // Finds the child of the manifest's Objects node whose object name equals the VST3 object name
    // argument.
    const auto object = manifest.getChildWithName (ZibWorks::Ids::Objects)
                            .getChildWithProperty (ZibWorks::Ids::objectName, args.vst3ObjectName);

    if (!object.isValid())
        return fail (manifestFile.getFullPathName(), "names no object \"" + args.vst3ObjectName + "\"");

    // The object's path from the manifest goes to the payload builder with the built module.
    const auto payload = PayloadBuilder::build (args.builtModule, args.vst3ObjectName,
                                                object[ZibWorks::Ids::objectPath].toString(), error);

    // An empty payload means the builder failed, with the reason in error.
    if (payload.isEmpty())
        return fail ("payload", error);

    juce::Array<ResourceTableWriter::Entry> entries;
    const auto output = [&args] (const juce::String& name) { return args.outputFolder.getChildFile (name); };

    for (const auto& row : rows)
    {
        // Rows with no source get a default File, which only their own cases ignore.
        const auto source = row.source != nullptr ? args.sources.getChildFile (row.source) : juce::File();
        juce::MemoryBlock made;

        switch (row.kind)
        {
            case Kind::payloadPieces:
            {
                const auto pieces = PayloadBuilder::split (payload, payloadPieceSize);

                for (int i = 0; i < pieces.size(); ++i)
                {
                    // Pieces are named by appending their index: Payload.zip.zibChunk0,
                    // Payload.zip.zibChunk1 and so on.
                    const auto name = row.sourceFilename + juce::String (i);

                    if (!writeIfChanged (output (name), pieces.getReference (i)))
                        return 1;

                    entries.add ({name, output (name)});
                }

                // Deletes pieces left from an earlier, larger payload. With two pieces now and
                // three before, chunk2 is deleted and the loop stops at the first index with no
                // file.
                for (auto stale = pieces.size(); output (row.sourceFilename + juce::String (stale)).existsAsFile();
                     ++stale)
                    output (row.sourceFilename + juce::String (stale)).deleteFile();

                // The pieces are already written and listed, so the shared write below is skipped.
                continue;
            }

            case Kind::licence:
                made = zipLicence (source, error);
                break;

            case Kind::gradient:
                made = PictureMaker::pngFromGradient (source.loadFileAsString(), error);
                break;

            case Kind::svg:
                // SVGs are only checked to parse; the table entry points at the source file
                // itself, not a copy.
                if (PictureMaker::parseSvg (source.loadFileAsString(), error) == nullptr)
                    return fail (source.getFullPathName(), error);

                entries.add ({row.sourceFilename, source});
                continue;

            case Kind::iconPicture:
            case Kind::iconFile:
                // If the SVG fails to parse, made stays empty and error holds the reason, which
                // the check below reports.
                if (const auto drawing = PictureMaker::parseSvg (source.loadFileAsString(), error))
                    made = row.kind == Kind::iconFile ? PictureMaker::iconFromDrawable (*drawing, iconSizes)
                                                      : PictureMaker::pngFromDrawable (*drawing, row.pictureSize);
                break;

            case Kind::manifest:
                // The manifest is listed from its source file, which readManifest has already
                // checked.
                entries.add ({row.sourceFilename, manifestFile});
                continue;

            case Kind::emptyPayload:
                entries.add ({row.sourceFilename, {}});
                continue;
        }

        // An empty result means the maker failed.
        if (made.isEmpty())
            return fail (source.getFullPathName(), error);

        if (!writeIfChanged (output (row.sourceFilename), made))
            return 1;

        entries.add ({row.sourceFilename, output (row.sourceFilename)});
    }

    // The table is written with the payload's size and its SHA-256; an empty result means it could
    // not be made.
    const auto source = ResourceTableWriter::write (entries, (juce::int64) payload.getSize(),
                                                    ResourceTableWriter::sha256Of (payload), error);

    if (source.isEmpty())
        return fail (args.outputSource.getFullPathName(), error);

    return writeGeneratedSource (args.outputSource, source) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // check-manifest exits 0 for a complete manifest and 1 with the fault otherwise.
    if (args.size() == 2 && args[0] == "check-manifest")
    {
        juce::String error;
        return readManifest (cwd.getChildFile (args[1]), error).isValid() ? 0 : fail (args[1], error);
    }

    // Every other argument list, including generate without exactly five paths and names, prints
    // usage and exits 2.
    if (args.size() != 6 || args[0] != "generate")
    {
        std::cerr << "usage: kestra_installer_resources check-manifest <Manifest.xml>\n"
                     "       kestra_installer_resources generate <sources folder> <built module> <VST3 object name>\n"
                     "                                 <output folder> <output.cpp>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // Paths are resolved against the working directory; the object name is passed as given.
    return generate ({cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), args[3], cwd.getChildFile (args[4]),
                      cwd.getChildFile (args[5])});
}
