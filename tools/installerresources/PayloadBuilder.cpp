/*
 * Packs a built Linux VST3 bundle into a payload: an outer zip stored at level 0 that holds one
 * entry, the bundle's own zip. The inner zip's entries carry each file's Unix mode. build checks
 * that the module lies in a "<name>.vst3/Contents/<arch>-linux" folder and names no debug
 * sections. It then gathers the bundle's files outside .debug folders in sorted order, renames the
 * module after the bundle, and patches the modes into the inner archive's central directory. split
 * cuts the finished payload into pieces of a given size.
 */
#include "PayloadBuilder.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace Tessavon::Tools
{
namespace
{
/** The zip entries' time, fixed so that builds are reproducible. */
juce::Time entryTime()
{
    return juce::Time (2024, 0, 1, 0, 0, 0, 0, false);
}

/** The permission bits of a file; those of a plain file when they cannot be read. */
int permissionsOf (const juce::File& file)
{
    // Only the read, write and execute bits for owner, group and others are kept; setuid and
    // similar bits are dropped.
    struct stat status = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (int) (status.st_mode & 0777) : 0644;
}

// Bytes are read from the highest address down, so the first byte ends up lowest: bytes 01 02 03
// 04 read as 0x04030201.
juce::uint32 readLittleEndian (const juce::MemoryBlock& block, size_t offset, int bytes)
{
    juce::uint32 value = 0;

    for (int i = bytes; --i >= 0;)
        value = (value << 8) | (juce::uint8) block[offset + (size_t) i];

    return value;
}

// The low byte is written first; bits of value beyond the given width are not written.
void writeLittleEndian (juce::MemoryBlock& block, size_t offset, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i, value >>= 8)
        block[offset + (size_t) i] = (char) (value & 0xff);
}

/** Records each entry's POSIX mode in the archive's central directory, where JUCE's builder writes
    none: "made by" a Unix system, the mode of a regular file in the upper half of the external
    attributes. Entries are in the order they were added. False when the archive is not laid out
    as expected. */
bool setModes (juce::MemoryBlock& archive, const juce::Array<int>& permissions)
{
    constexpr size_t endRecordSize = 22, entryHeaderSize = 46;
    constexpr juce::uint32 endSignature = 0x06054b50, entrySignature = 0x02014b50;
    const auto size = archive.getSize();

    // The end record is taken to be the last 22 bytes, which holds only when the archive ends
    // without a comment.
    if (size < endRecordSize || readLittleEndian (archive, size - endRecordSize, 4) != endSignature)
        return false;

    // Bytes 16 to 19 of the end record give the offset at which the central directory starts.
    auto offset = (size_t) readLittleEndian (archive, size - endRecordSize + 16, 4);

    // Only as many entries as there are permissions get patched. Each entry has a variable length,
    // so they are walked one after another from the directory's start.
    for (const auto permission : permissions)
    {
        if (offset + entryHeaderSize > size || readLittleEndian (archive, offset, 4) != entrySignature)
            return false;

        writeLittleEndian (archive, offset + 4, (3u << 8) | 20u, 2);
        // For example, permission 0755 gives 0100755 shifted into the upper 16 bits of the
        // external attributes, with the lower 16 bits zero.
        writeLittleEndian (archive, offset + 38, (0100000u | (juce::uint32) permission) << 16, 4);
        // The next entry follows the fixed 46-byte header plus this entry's name, extra field and
        // comment, whose lengths sit at offsets 28, 30 and 32.
        offset += entryHeaderSize + readLittleEndian (archive, offset + 28, 2)
                  + readLittleEndian (archive, offset + 30, 2) + readLittleEndian (archive, offset + 32, 2);
    }

    return true;
}

// The streams read the caller's contents in place, because the MemoryInputStream is told to keep
// no copy; contents must therefore stay alive until writeToStream finishes. Empty permissions
// leave the modes unpatched, and a failed patch returns an empty block, which build treats as
// failure.
juce::MemoryBlock zip (const juce::StringArray& names, const juce::Array<juce::MemoryBlock>& contents, int level,
                       const juce::Array<int>& permissions = {})
{
    juce::ZipFile::Builder builder;

    for (int i = 0; i < names.size(); ++i)
        builder.addEntry (new juce::MemoryInputStream (contents.getReference (i), false), level, names[i], entryTime());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto archive = out.getMemoryBlock();

    if (!permissions.isEmpty() && !setModes (archive, permissions))
        return {};

    return archive;
}
} // namespace

bool PayloadBuilder::isStrippedElf (const juce::MemoryBlock& module)
{
    // Data that is not ELF, including data shorter than four bytes, counts as not stripped.
    static const char elfMagic[] = {0x7f, 'E', 'L', 'F'};

    if (module.getSize() < sizeof (elfMagic) || std::memcmp (module.getData(), elfMagic, sizeof (elfMagic)) != 0)
        return false;

    // The section names of an ELF file lie in its string table: a stripped file names no
    // debug section.
    const auto holds = [&module] (const char* text)
    {
        const auto* begin = static_cast<const char*> (module.getData());
        const auto* end = begin + module.getSize();
        // The search covers the whole file, so either name found anywhere in the data counts as
        // debug information.
        return std::search (begin, end, text, text + std::strlen (text)) != end;
    };

    return !holds (".debug_info") && !holds (".debug_line");
}

// Walks the bundle recursively, files only, with paths relative to the bundle and forward slashes;
// anything in a .debug folder at any depth is left out. A case-sensitive sort makes the entry
// order independent of the order the directory lists its files in.
juce::StringArray PayloadBuilder::listBundleFiles (const juce::File& bundle)
{
    juce::StringArray files;

    for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFiles))
    {
        const auto path = entry.getFile().getRelativePathFrom (bundle).replaceCharacter ('\\', '/');

        if (!path.startsWith (".debug/") && !path.contains ("/.debug/"))
            files.add (path);
    }

    files.sort (false);
    return files;
}

juce::MemoryBlock PayloadBuilder::build (const juce::File& builtModule, const juce::String& bundleName,
                                         const juce::String& archiveName, juce::String& error)
{
    // The bundle is found from the module's path: ".../Foo.vst3/Contents/<arch>-linux/X.so" gives
    // the bundle "Foo.vst3".
    const auto archFolder = builtModule.getParentDirectory();
    const auto contents = archFolder.getParentDirectory();
    const auto bundle = contents.getParentDirectory();

    if (!archFolder.getFileName().endsWith ("-linux") || contents.getFileName() != "Contents"
        || !bundle.getFileName().endsWith (".vst3"))
    {
        error = builtModule.getFullPathName() + " is not the module of a VST3 bundle";
        return {};
    }

    // For example, bundleName "Foo.vst3" requires archiveName "Foo.vst3.zip".
    if (!bundleName.endsWith (".vst3") || archiveName != bundleName + ".zip")
    {
        error = "the archive \"" + archiveName + "\" does not hold the bundle \"" + bundleName + "\"";
        return {};
    }

    juce::MemoryBlock moduleData;

    if (!builtModule.loadFileAsData (moduleData) || !isStrippedElf (moduleData))
    {
        error = builtModule.getFullPathName() + " is not a module without debug information";
        return {};
    }

    // This path is compared with each listed path to find which file is the module.
    const auto moduleEntry = builtModule.getRelativePathFrom (bundle).replaceCharacter ('\\', '/');
    // The module is stored under the product's name, so a module built as "X.so" in bundle
    // "Foo.vst3" becomes "Foo.vst3/Contents/<arch>-linux/Foo.so".
    const auto productModuleName = bundleName.upToLastOccurrenceOf (".vst3", false, false) + ".so";
    juce::StringArray names;
    juce::Array<juce::MemoryBlock> entryData;
    juce::Array<int> permissions;

    for (const auto& path : listBundleFiles (bundle))
    {
        juce::MemoryBlock data;
        // One permission is added per listed file, in listing order, which keeps it in step with
        // the names that setModes pairs it with.
        permissions.add (permissionsOf (bundle.getChildFile (path)));

        if (path == moduleEntry)
        {
            names.add (bundleName + "/Contents/" + archFolder.getFileName() + "/" + productModuleName);
            // The module's bytes were already loaded and checked above, so they are reused rather
            // than read again.
            data = moduleData;
        }
        else
        {
            names.add (bundleName + "/" + path);

            if (!bundle.getChildFile (path).loadFileAsData (data))
            {
                error = bundle.getChildFile (path).getFullPathName() + " cannot be read";
                return {};
            }
        }

        entryData.add (data);
    }

    // The renamed module must be among the entries; otherwise the archive would hold a bundle
    // without its module.
    if (!names.contains (bundleName + "/Contents/" + archFolder.getFileName() + "/" + productModuleName))
    {
        error = bundle.getFullPathName() + " does not hold " + moduleEntry;
        return {};
    }

    // The inner archive is compressed at level 6; the outer one stores it at level 0, unchanged.
    const auto bundleZip = zip (names, entryData, 6, permissions);

    if (bundleZip.isEmpty())
    {
        error = "the bundle's archive cannot record the files' modes";
        return {};
    }

    return zip ({archiveName}, {bundleZip}, 0);
}

// Every piece is pieceSize bytes except the last, which holds the remainder: 10 bytes in pieces of
// 4 give pieces of 4, 4 and 2. An empty payload gives no pieces.
juce::Array<juce::MemoryBlock> PayloadBuilder::split (const juce::MemoryBlock& payload, size_t pieceSize)
{
    juce::Array<juce::MemoryBlock> pieces;

    for (size_t start = 0; start < payload.getSize(); start += pieceSize)
        pieces.add (juce::MemoryBlock (static_cast<const char*> (payload.getData()) + start,
                                       juce::jmin (pieceSize, payload.getSize() - start)));

    return pieces;
}
} // namespace Tessavon::Tools
