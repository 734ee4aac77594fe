#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace Tessavon
{
/** Reads files from outside that must be ordinary files: preset files and the like.

    A named pipe, a device or a socket (also behind a symbolic link) is neither listed nor read:
    opening a pipe would block until a writer comes, and a device such as an endless one would
    never end. The reader opens without blocking, checks what it opened and reads at most the
    size it was given, so a file swapped for something else between a check and the read is
    refused all the same.
*/
class RegularFile
{
public:
    /** True when the path, after following symbolic links, is an ordinary file. */
    static bool isRegular (const juce::File& file);

    /** The whole content of an ordinary file of at most maxBytes; nothing for anything else, for
        a larger file and when reading fails. */
    static std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes);
};
} // namespace Tessavon
