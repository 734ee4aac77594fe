/*
 * Installs one payload entry through a staging folder inside the target folder. install first
 * replays any journal that a broken earlier run left, then builds the item under staging/new,
 * unpacking it when it is a .zip, and flushes that tree. It then puts each finished entry in place
 * of the installed one through Swap. Swap records every placement, so that a failure or a stop
 * puts the installed items back in reverse order. Before moving an installed item aside in two
 * steps, Swap writes and flushes the journal that recover reads. The staging folder is deleted at
 * the end either way, and a failed run removes the empty folders it made.
 */
#include "installer/StagedInstall.h"

#include "common/RegularFile.h"

namespace ZibWorks
{
namespace
{
using Kind = ArchiveExtractor::Result::Kind;

/** In the staging folder: the record of the installed items moved aside, and where they lie. */
const char* const journalName = "swap";
const char* const asideFolderName = "old";
// This is the byte limit recover passes when it reads the journal (64 KiB).
constexpr size_t maxJournalBytes = 64 * 1024;

// Fields in order: kind, message, whether the failure concerns the inner archive, and the item.
StagedInstall::Outcome failure (const juce::String& message, bool unpackFailed = false)
{
    return {Kind::failed, message, unpackFailed, {}};
}

bool occupied (const juce::File& file)
{
    // A dangling symbolic link counts as occupied, because the name is taken even though the link
    // leads nowhere.
    return file.exists() || file.isSymbolicLink();
}

/** The folders that creating the folder would make, deepest first. */
juce::Array<juce::File> missingFolders (const juce::File& folder)
{
    juce::Array<juce::File> missing;

    // The walk stops at the first existing folder or at the root, whose parent is itself. For
    // /a/b/c with only /a present, it gives /a/b/c and then /a/b.
    for (auto current = folder; !occupied (current) && current.getParentDirectory() != current;
         current = current.getParentDirectory())
        missing.add (current);

    return missing;
}

/** Builds the item in the staging folder "new": extract, unpack, delete the inner zip, mark. */
StagedInstall::Outcome build (juce::ZipFile& payload, int entryIndex, const juce::File& staged, Platform& platform,
                              const ArchiveExtractor::StopCheck& stop)
{
    if (const auto created = staged.createDirectory(); created.failed())
        return failure ("Failed to create " + staged.getFullPathName() + ": " + created.getErrorMessage());

    if (const auto extracted = ArchiveExtractor::extractEntry (payload, entryIndex, staged, stop);
        !extracted.succeeded())
        return {extracted.kind, extracted.message, false, {}};

    // For an entry "bin/Tool.app.zip" this is new/bin/Tool.app.zip.
    auto item = ArchiveExtractor::placeOf (payload.getEntry (entryIndex)->filename, staged);

    if (item.getFileExtension() != ".zip")
        return {Kind::done, {}, false, item};

    // Only the last extension is removed, so "Tool.app.zip" is expected to unpack to "Tool.app".
    const auto unpacked = item.withFileExtension ({});

    // A file already under that name is removed, so the existence check after extraction cannot
    // pass on a stale file.
    if (unpacked.existsAsFile() && !unpacked.deleteFile())
        return failure ("Failed to replace " + unpacked.getFullPathName(), true);

    {
        // The inner ZipFile lives in its own scope and is destroyed before the .zip it reads is
        // deleted below.
        juce::ZipFile inner (item);

        // The inner archive is extracted beside the .zip, into the same folder. A stop leaves
        // unpackFailed false; only a failure sets it.
        if (const auto result = ArchiveExtractor::extractAll (inner, item.getParentDirectory(), stop);
            !result.succeeded())
            return {result.kind, result.message, result.kind == Kind::failed, {}};
    }

    // The inner archive must have produced the name that the outer entry promised.
    if (!unpacked.exists())
        return failure ("The archive " + item.getFileName() + " holds no " + unpacked.getFileName(), true);

    if (!item.deleteFile())
        return failure ("Failed to delete " + item.getFullPathName());

    if (!platform.setFileAttributes (unpacked, true, false))
        return failure ("Failed to mark " + unpacked.getFullPathName() + " read-only");

    return {Kind::done, {}, false, unpacked};
}

/** Flushes every file and folder below the folder, then the folder itself. */
bool flushTree (Platform& platform, const juce::File& folder)
{
    // Every file and folder below is flushed recursively, with the folder itself last. The first
    // failed flush ends the walk with false.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        if (!platform.flushToDisk (entry.getFile()))
            return false;

    return platform.flushToDisk (folder);
}

/** The finished items put in the installed ones' places, and how to take each back. */
class Swap
{
public:
    // targetFolder is the root that the journal's relative paths start from. The staging folder
    // holds the journal and the aside folder.
    Swap (Platform& platformToUse, const juce::File& stagingFolder, const juce::File& target)
        : platform (platformToUse)
        , staging (stagingFolder)
        , targetFolder (target)
    {
    }

    /** Puts the finished item at the destination; the error when that failed. */
    juce::String place (const juce::File& finished, const juce::File& destination)
    {
        // With nothing installed at the destination, a plain move is enough, and undo simply moves
        // the item back.
        if (!occupied (destination))
        {
            if (const auto moved = platform.movePath (finished, destination); moved.kind != Kind::done)
                return moveError (finished, destination, moved);

            placed.add ({Placed::moved, destination, finished, {}});
            return {};
        }

        // An exchange leaves the installed item in the staging folder where the finished one was.
        const auto exchanged = platform.exchangePaths (finished, destination);

        if (exchanged.kind == Platform::RenameResult::done)
        {
            placed.add ({Placed::exchanged, destination, finished, {}});
            return {};
        }

        // Only a plain failure ends here. Any other result falls through to the two moves below.
        if (exchanged.kind == Platform::RenameResult::failed)
            return "Failed to swap " + finished.getFullPathName() + " with " + destination.getFullPathName() + ": "
                   + exchanged.message;

        // Two moves: the journal names the installed item before it is moved aside.
        const auto relative = destination.getRelativePathFrom (targetFolder);
        // For example, destination target/bin/Tool.app gives the relative path bin/Tool.app and
        // the aside path staging/old/bin/Tool.app.
        const auto aside = staging.getChildFile (asideFolderName).getChildFile (relative);

        if (const auto created = aside.getParentDirectory().createDirectory(); created.failed())
            return "Failed to create " + aside.getParentDirectory().getFullPathName() + ": "
                   + created.getErrorMessage();

        // The path is recorded and the journal flushed before the installed item leaves its place.
        // A crash between the two moves therefore leaves a record that recover can use to put it
        // back.
        movedAside.add (relative);

        if (!writeJournal())
            return "Failed to write " + staging.getChildFile (journalName).getFullPathName();

        if (const auto moved = platform.movePath (destination, aside); moved.kind != Kind::done)
            return moveError (destination, aside, moved);

        // This step is recorded before the second move, so undo returns the installed item even
        // when that move fails.
        placed.add ({Placed::movedAside, destination, finished, aside});

        if (const auto moved = platform.movePath (finished, destination); moved.kind != Kind::done)
            return moveError (finished, destination, moved);

        return {};
    }

    /** Puts the installed items back, the last placed first. */
    void undo()
    {
        // Steps are undone in reverse order, each against the state that the later steps left
        // behind.
        for (int i = placed.size(); --i >= 0;)
        {
            const auto& step = placed.getReference (i);

            switch (step.how)
            {
                case Placed::moved:
                    platform.movePath (step.destination, step.finished);
                    break;
                case Placed::exchanged:
                    // A second exchange swaps the two paths back.
                    platform.exchangePaths (step.finished, step.destination);
                    break;
                case Placed::movedAside:
                    // The finished item is moved out first, but only if it reached the
                    // destination. The installed item then returns from aside.
                    if (occupied (step.destination))
                        platform.movePath (step.destination, step.finished);

                    platform.movePath (step.aside, step.destination);
                    break;
            }
        }

        // The list is cleared so that a second undo does nothing.
        placed.clear();
    }

private:
    using Kind = Platform::RenameResult::Kind;

    struct Placed
    {
        enum How
        {
            moved,      // nothing was installed there
            exchanged,  // the installed item now lies where the finished one was
            movedAside, // the installed item lies aside in the staging folder
        };

        How how;
        // aside is set only for movedAside.
        juce::File destination, finished, aside;
    };

    // A member function sees Kind as RenameResult's kind here, since a class's member aliases are
    // visible in every member body.
    static juce::String moveError (const juce::File& from, const juce::File& to, const Platform::RenameResult& result)
    {
        return "Failed to move " + from.getFullPathName() + " to " + to.getFullPathName() + ": " + result.message;
    }

    /** Replaces the journal by the items moved aside so far, one relative path per line, and
        flushes it. */
    bool writeJournal()
    {
        const auto journal = staging.getChildFile (journalName);
        {
            juce::FileOutputStream out (journal);

            // The stream opens an existing file at its end, so it is rewound and truncated before
            // the whole list is written again.
            if (out.failedToOpen() || !out.setPosition (0) || out.truncate().failed())
                return false;

            // The list is written as UTF-8 text without a byte order mark and with line feeds as
            // written. recover splits it back into lines.
            out.writeText (movedAside.joinIntoString ("\n"), false, false, nullptr);
            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        // The staging folder is flushed too, so the journal's entry in it also reaches the disk.
        return platform.flushToDisk (journal) && platform.flushToDisk (staging);
    }

    Platform& platform;
    const juce::File staging, targetFolder;
    // Every placement in order, for undo.
    juce::Array<Placed> placed;
    // The relative paths of all items moved aside, which are the journal's whole content.
    juce::StringArray movedAside;
};
} // namespace

juce::File StagedInstall::getStagingFolder (const juce::File& targetFolder, const juce::String& productId)
{
    // For example, product id Foo gives <target>/.Foo.staging, inside the folder being installed
    // into.
    return targetFolder.getChildFile ("." + productId + ".staging");
}

void StagedInstall::recover (const juce::File& targetFolder, const juce::String& productId, Platform& platform)
{
    const auto staging = getStagingFolder (targetFolder, productId);

    if (!occupied (staging))
        return;

    if (staging.isDirectory())
    {
        // When reading the journal yields nothing, only the deletion below runs.
        if (const auto text = Tessavon::RegularFile::read (staging.getChildFile (journalName), maxJournalBytes))
        {
            const auto aside = staging.getChildFile (asideFolderName);

            for (const auto& relative : juce::StringArray::fromLines (
                     juce::String::fromUTF8 (static_cast<const char*> (text->getData()), (int) text->getSize())))
            {
                const auto destination = ArchiveExtractor::placeOf (relative, targetFolder);
                const auto old = ArchiveExtractor::placeOf (relative, aside);

                // An item goes back only when both paths resolve, the destination lies outside the
                // staging folder, the aside copy still exists and nothing has taken its place.
                // Anything not moved back is deleted with the staging folder.
                if (destination != juce::File() && old != juce::File() && destination != staging
                    && !destination.isAChildOf (staging) && occupied (old) && !occupied (destination))
                    platform.movePath (old, destination);
            }
        }
    }

    // Whatever remains is removed: a folder without following links inside it, or a file or link
    // standing in its place.
    if (staging.isDirectory())
        staging.deleteRecursively (false);
    else
        staging.deleteFile();
}

StagedInstall::Outcome StagedInstall::install (juce::ZipFile& payload, int entryIndex, const juce::File& targetFolder,
                                               const juce::String& productId, Platform& platform,
                                               const ArchiveExtractor::StopCheck& stop)
{
    // This is taken before the target is created, so it lists exactly the folders that this call
    // makes, for removal after a failure.
    const auto madeHere = missingFolders (targetFolder);
    const auto staging = getStagingFolder (targetFolder, productId);
    const auto staged = staging.getChildFile ("new");
    // An empty StopCheck never asks to stop.
    const auto stopped = [&stop] { return stop && stop(); };
    Outcome outcome;

    // Leftovers of an earlier run are recovered and removed before building. A staging folder
    // still present afterwards could not be deleted.
    if (const auto created = targetFolder.createDirectory(); created.failed())
        outcome = failure ("Failed to create " + targetFolder.getFullPathName() + ": " + created.getErrorMessage());
    else if (recover (targetFolder, productId, platform); occupied (staging))
        outcome = failure ("Failed to remove " + staging.getFullPathName());
    else
        outcome = build (payload, entryIndex, staged, platform, stop);

    // A stop noticed after building ends the run before any installed item is touched.
    if (outcome.succeeded() && stopped())
        outcome = {Kind::stopped, {}, false, {}};

    // The staged bytes reach the disk before any installed item is displaced.
    if (outcome.succeeded() && !flushTree (platform, staging))
        outcome = failure ("Failed to write " + staging.getFullPathName() + " to the disk");

    if (outcome.succeeded())
    {
        // For example, item staging/new/bin/Tool.app gives the relative path bin/Tool.app and the
        // destination folder target/bin.
        const auto relative = outcome.item.getRelativePathFrom (staged);
        const auto destinationFolder = targetFolder.getChildFile (relative).getParentDirectory();
        Swap swap (platform, staging, targetFolder);
        juce::String error;

        if (const auto created = destinationFolder.createDirectory(); created.failed())
            error = "Failed to create " + destinationFolder.getFullPathName() + ": " + created.getErrorMessage();

        // Every entry beside the item is placed, not only the item, so anything the inner archive
        // put next to it is installed too. After the first error, the remaining entries are
        // skipped.
        for (const auto& finished :
             outcome.item.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
            if (error.isEmpty())
                error = swap.place (finished, destinationFolder.getChildFile (finished.getFileName()));

        // A failed placement or a stop during the swap undoes every placement made so far.
        if (error.isNotEmpty())
        {
            swap.undo();
            outcome = failure (error);
        }
        else if (stopped())
        {
            swap.undo();
            outcome = {Kind::stopped, {}, false, {}};
        }
        else
        {
            platform.flushToDisk (destinationFolder);
            // On success, the result points at the installed copy rather than the staged one.
            outcome.item = targetFolder.getChildFile (relative);
        }
    }

    // The staging folder is deleted in every case. After a success it holds the replaced items,
    // exchanged or moved aside, so they are removed with it.
    if (occupied (staging))
        staging.deleteRecursively (false);

    // Folders are checked deepest first, so a parent is already empty when its turn comes. A
    // folder with anything in it stays.
    if (!outcome.succeeded())
        for (const auto& folder : madeHere)
            if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                folder.deleteFile();

    return outcome;
}
} // namespace ZibWorks
