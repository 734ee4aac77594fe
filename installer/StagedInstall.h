#pragma once

#include "installer/ArchiveExtractor.h"
#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** Installs one archive of the payload into its target folder, all or nothing.

    The item is built in a hidden staging folder of the product inside the target folder: the
    archive is extracted there, an inner zip is unpacked beside itself and deleted, and the unpacked
    item is marked read-only. Only when every step succeeded, and its files and folders are flushed
    to the disk, do the finished items take the installed ones' places: a new item is moved in, an
    installed one is swapped with the finished one in one step. Where the file system cannot swap,
    the installed item is moved aside first and the finished one moved in, and the staging folder
    records which items it moved ("swap"), so that recover() puts them back after a stopped run. A
    stop seen once the items are in place undoes the swap. On a failure or a stop the staging folder
    goes, the installed items stay as they were, and folders made for the target are removed again
    while empty. Nothing is written outside the target folder. Worker thread.
*/
class StagedInstall
{
public:
    struct Outcome
    {
        ArchiveExtractor::Result::Kind kind = ArchiveExtractor::Result::done;
        juce::String message;      // why it failed
        bool unpackFailed = false; // the failure came from unpacking the inner zip
        juce::File item;           // where the item lies once installed: without ".zip" when it was unpacked

        bool succeeded() const noexcept { return kind == ArchiveExtractor::Result::done; }
    };

    /** Installs the payload's entry into the folder. The product identifier names the staging
        folder. */
    static Outcome install (juce::ZipFile& payload, int entryIndex, const juce::File& targetFolder,
                            const juce::String& productId, Platform& platform, const ArchiveExtractor::StopCheck& stop);

    /** The hidden staging folder of the product in a target folder. */
    static juce::File getStagingFolder (const juce::File& targetFolder, const juce::String& productId);

    /** Puts back what a stopped run moved aside and did not replace, then removes the staging folder
        that the run left in the folder. A swap that was complete stays. */
    static void recover (const juce::File& targetFolder, const juce::String& productId, Platform& platform);
};
} // namespace ZibWorks
