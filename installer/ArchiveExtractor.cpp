/*
 * Unpacks a JUCE ZipFile into a folder one entry at a time. placeOf turns each entry name into a
 * path that must stay inside the folder, and extractEntry writes the entry in 64 KiB blocks and
 * checks the written size. extractAll walks the entries in order, stopping at the first failure or
 * when the stop check asks.
 */
#include "installer/ArchiveExtractor.h"

namespace ZibWorks
{
namespace
{
constexpr int blockSize = 64 * 1024;

juce::String writeFailure (const juce::File& file, const juce::Result& status)
{
    return "Failed to write to " + file.getFullPathName()
           + (status.failed() ? ": " + status.getErrorMessage() : juce::String());
}
} // namespace

juce::File ArchiveExtractor::placeOf (const juce::String& entryName, const juce::File& folder)
{
    const auto name = entryName.replaceCharacter ('\\', '/');

    // Rejected: a leading slash (also one from a backslash), a NUL character or a drive prefix, so
    // "C:x" and "/x" give an empty path.
    if (name.startsWithChar ('/') || name.containsChar (0) || (name.length() >= 2 && name[1] == ':'))
        return {};

    // Trailing slashes are trimmed first so a folder entry "a/b/" passes, but "a//b", "./a" and
    // "a/../b" each hold a rejected part.
    for (const auto& part : juce::StringArray::fromTokens (name.trimCharactersAtEnd ("/"), "/", ""))
        if (part.isEmpty() || part == "." || part == "..")
            return {};

    const auto file = folder.getChildFile (name.trimCharactersAtEnd ("/"));
    // The containment test on the resolved path is a second guard.
    return file.isAChildOf (folder) ? file : juce::File();
}

ArchiveExtractor::Result ArchiveExtractor::extractEntry (juce::ZipFile& archive, int index, const juce::File& folder,
                                                         const StopCheck& stop)
{
    const auto* entry = archive.getEntry (index);

    if (entry == nullptr)
        return Result::fail ("The archive has no entry " + juce::String (index));

    // An entry with no name is skipped and counts as a success.
    if (entry->filename.isEmpty())
        return {};

    const auto target = placeOf (entry->filename, folder);

    if (target == juce::File())
        return Result::fail ("The entry " + entry->filename.quoted() + " would lie outside "
                             + folder.getFullPathName());

    // A symbolic-link entry fails the extraction instead of being written.
    if (entry->isSymbolicLink)
        return Result::fail ("The entry " + entry->filename.quoted() + " is a symbolic link");

    // A trailing slash or backslash marks a folder entry, which only creates the folder.
    if (entry->filename.endsWithChar ('/') || entry->filename.endsWithChar ('\\'))
    {
        const auto created = target.createDirectory();
        return created.wasOk() ? Result{} : Result::fail (created.getErrorMessage());
    }

    if (const auto created = target.getParentDirectory().createDirectory(); created.failed())
        return Result::fail ("Failed to create " + target.getParentDirectory().getFullPathName() + ": "
                             + created.getErrorMessage());

    // FileOutputStream appends to an existing file, so any existing file or link is deleted first.
    // A link for which exists() is false is still caught by isSymbolicLink.
    if ((target.exists() || target.isSymbolicLink()) && !target.deleteFile())
        return Result::fail ("Failed to replace " + target.getFullPathName());

    std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));

    if (in == nullptr)
        return Result::fail ("Failed to read the entry " + entry->filename.quoted());

    juce::int64 written = 0;
    {
        // The inner scope closes the stream before the file's size is read below.
        juce::FileOutputStream out (target);

        if (out.failedToOpen())
            return Result::fail (writeFailure (target, out.getStatus()));

        juce::HeapBlock<char> block (blockSize);

        for (;;)
        {
            const auto read = in->read (block.get(), blockSize);

            if (read <= 0)
                break;

            // A write cut short (at a file-size limit, say) leaves no error; writing the rest gives it.
            for (auto done = 0; done < read;)
            {
                const auto before = out.getPosition();

                // write returns true when every byte went out. Otherwise the position shows how
                // much did go out, and the loop retries the rest until an error or no progress.
                if (out.write (block.get() + done, (size_t) (read - done)))
                    break;

                const auto written = (int) (out.getPosition() - before);

                if (out.getStatus().failed() || written <= 0)
                    return Result::fail (writeFailure (target, out.getStatus()));

                done += written;
            }

            written += read;

            // A stop between blocks returns stopped and leaves the partly written file in place.
            if (stop && stop())
                return {Result::stopped, {}};
        }

        out.flush();

        if (out.getStatus().failed())
            return Result::fail (writeFailure (target, out.getStatus()));
    }

    // A short last write leaves no error status behind, so the file's own size is the proof.
    if (const auto onDisk = target.getSize(); written != entry->uncompressedSize || onDisk != written)
        return Result::fail ("Wrote " + juce::String (juce::jmin (written, onDisk)) + " of the "
                             + juce::String (entry->uncompressedSize) + " bytes of " + target.getFullPathName());

    // The mode an archive made on a POSIX system records above the DOS attributes: a regular
    // file that its owner may run stays a program.
    if (const auto mode = entry->externalFileAttributes >> 16; (mode & 0170000) == 0100000 && (mode & 0100) != 0)
        if (!target.setExecutePermission (true))
            return Result::fail ("Failed to make " + target.getFullPathName() + " executable");

    target.setLastModificationTime (entry->fileTime);
    return {};
}

ArchiveExtractor::Result ArchiveExtractor::extractAll (juce::ZipFile& archive, const juce::File& folder,
                                                       const StopCheck& stop)
{
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        // The stop check runs before each entry. A failing entry ends the walk with its result,
        // and files written earlier stay.
        if (stop && stop())
            return {Result::stopped, {}};

        if (const auto result = extractEntry (archive, i, folder, stop); !result.succeeded())
            return result;
    }

    return {};
}
} // namespace ZibWorks
