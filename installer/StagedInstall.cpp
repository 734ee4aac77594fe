#include "installer/StagedInstall.h"

#include <filesystem>

namespace ZibWorks
{
namespace
{
using Kind = ArchiveExtractor::Result::Kind;

StagedInstall::Outcome failure (const juce::String& message, bool unpackFailed = false)
{
    return {Kind::failed, message, unpackFailed, {}};
}

/** Renames without copying; the error text of the system when it fails. */
juce::String rename (const juce::File& from, const juce::File& to)
{
    std::error_code error;
    std::filesystem::rename (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), error);
    return error ? "Failed to move " + from.getFullPathName() + " to " + to.getFullPathName() + ": "
                       + juce::String (error.message())
                 : juce::String();
}

bool occupied (const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}

/** The folders that creating the folder would make, deepest first. */
juce::Array<juce::File> missingFolders (const juce::File& folder)
{
    juce::Array<juce::File> missing;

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

    auto item = ArchiveExtractor::placeOf (payload.getEntry (entryIndex)->filename, staged);

    if (item.getFileExtension() != ".zip")
        return {Kind::done, {}, false, item};

    const auto unpacked = item.withFileExtension ({});

    if (unpacked.existsAsFile() && !unpacked.deleteFile())
        return failure ("Failed to replace " + unpacked.getFullPathName(), true);

    {
        juce::ZipFile inner (item);

        if (const auto result = ArchiveExtractor::extractAll (inner, item.getParentDirectory(), stop);
            !result.succeeded())
            return {result.kind, result.message, result.kind == Kind::failed, {}};
    }

    if (!unpacked.exists())
        return failure ("The archive " + item.getFileName() + " holds no " + unpacked.getFileName(), true);

    if (!item.deleteFile())
        return failure ("Failed to delete " + item.getFullPathName());

    if (!platform.setFileAttributes (unpacked, true, false))
        return failure ("Failed to mark " + unpacked.getFullPathName() + " read-only");

    return {Kind::done, {}, false, unpacked};
}

/** Moves every finished item beside the staged one into the target folder, the installed ones
    aside first; on a failure puts everything back. */
juce::String place (const juce::File& stagedFolder, const juce::File& destinationFolder, const juce::File& aside)
{
    if (const auto created = destinationFolder.createDirectory(); created.failed())
        return "Failed to create " + destinationFolder.getFullPathName() + ": " + created.getErrorMessage();

    struct Move
    {
        juce::File destination, old;
    };

    juce::Array<Move> done;
    const auto undo = [&done]
    {
        for (int i = done.size(); --i >= 0;)
        {
            std::error_code ignored;
            std::filesystem::remove_all (done[i].destination.getFullPathName().toStdString(), ignored);

            if (done[i].old != juce::File())
                rename (done[i].old, done[i].destination);
        }
    };

    for (const auto& finished : stagedFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        const auto destination = destinationFolder.getChildFile (finished.getFileName());
        juce::File old;

        if (occupied (destination))
        {
            old = aside.getChildFile (juce::String (done.size()) + "-" + finished.getFileName());

            if (const auto created = aside.createDirectory(); created.failed())
            {
                undo();
                return "Failed to create " + aside.getFullPathName() + ": " + created.getErrorMessage();
            }

            if (const auto error = rename (destination, old); error.isNotEmpty())
            {
                undo();
                return error;
            }
        }

        if (const auto error = rename (finished, destination); error.isNotEmpty())
        {
            if (old != juce::File())
                rename (old, destination);

            undo();
            return error;
        }

        done.add ({destination, old});
    }

    return {};
}
} // namespace

juce::File StagedInstall::getStagingFolder (const juce::File& targetFolder, const juce::String& productId)
{
    return targetFolder.getChildFile ("." + productId + ".staging");
}

void StagedInstall::removeLeftovers (const juce::File& targetFolder, const juce::String& productId)
{
    if (const auto staging = getStagingFolder (targetFolder, productId); staging.isDirectory())
        staging.deleteRecursively (false);
}

StagedInstall::Outcome StagedInstall::install (juce::ZipFile& payload, int entryIndex, const juce::File& targetFolder,
                                               const juce::String& productId, Platform& platform,
                                               const ArchiveExtractor::StopCheck& stop)
{
    const auto madeHere = missingFolders (targetFolder);
    const auto staging = getStagingFolder (targetFolder, productId);
    const auto staged = staging.getChildFile ("new");
    Outcome outcome;

    if (const auto created = targetFolder.createDirectory(); created.failed())
        outcome = failure ("Failed to create " + targetFolder.getFullPathName() + ": " + created.getErrorMessage());
    else if (occupied (staging) && !staging.deleteRecursively (false))
        outcome = failure ("Failed to remove " + staging.getFullPathName());
    else
        outcome = build (payload, entryIndex, staged, platform, stop);

    if (outcome.succeeded() && stop && stop())
        outcome = {Kind::stopped, {}, false, {}};

    if (outcome.succeeded())
    {
        const auto relative = outcome.item.getRelativePathFrom (staged);
        const auto destinationFolder = targetFolder.getChildFile (relative).getParentDirectory();

        if (const auto error =
                place (outcome.item.getParentDirectory(), destinationFolder, staging.getChildFile ("old"));
            error.isNotEmpty())
            outcome = failure (error);
        else
            outcome.item = targetFolder.getChildFile (relative);
    }

    if (occupied (staging))
        staging.deleteRecursively (false);

    if (!outcome.succeeded())
        for (const auto& folder : madeHere)
            if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                folder.deleteFile();

    return outcome;
}
} // namespace ZibWorks
