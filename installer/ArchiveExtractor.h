#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ZibWorks
{
/** Extracts zip archive entries into a folder, checking what JUCE's own extraction leaves
    unchecked: every block written (a full disk or a file-size limit fails the entry), the byte count
    against the entry's size, and the entry's place (a symbolic link, or a name that would lie
    outside the folder, is refused). Between blocks it asks whether to stop. Names with "\" are read
    with "/". A file that the archive records as runnable by its owner (a POSIX mode) is made
    executable. Any thread; one archive at a time.
*/
class ArchiveExtractor
{
public:
    using StopCheck = std::function<bool()>;

    struct Result
    {
        enum Kind
        {
            done,
            failed,
            stopped
        };

        Kind kind = done;
        juce::String message; // why it failed

        static Result fail (const juce::String& message) { return {failed, message}; }
        bool succeeded() const noexcept { return kind == done; }
    };

    /** Extracts the entry into the folder, replacing a file of that name. */
    static Result extractEntry (juce::ZipFile& archive, int index, const juce::File& folder, const StopCheck& stop);

    /** Extracts every entry in order, up to the first that does not succeed. */
    static Result extractAll (juce::ZipFile& archive, const juce::File& folder, const StopCheck& stop);

    /** Where the entry of that name lies in the folder; an empty path when it would lie outside. */
    static juce::File placeOf (const juce::String& entryName, const juce::File& folder);
};
} // namespace ZibWorks
