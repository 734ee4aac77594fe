#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::Tools
{
/** Writes the C++ source of the installer's named-resource table (installer/BinaryData.h).

    The data is not written as C++ bytes: each resource's file is included by the assembler
    (".incbin") into read-only data, so even the payload costs the compiler nothing. The source
    names each file with its size and SHA-256, so that a changed file changes the source and the
    table is compiled again.
*/
class ResourceTableWriter
{
public:
    struct Entry
    {
        juce::String sourceFilename;
        juce::File file; // an empty path for an empty resource
    };

    /** The resource name of a source file name: blanks and dots become "_", other characters that
        cannot stand in an identifier are left out. */
    static juce::String resourceNameOf (const juce::String& sourceFilename);

    /** The name hash of the lookup: h = h * 31 + c over the name's bytes as signed chars, in 32 bits. */
    static juce::uint32 hashOf (const juce::String& resourceName);

    /** The source text, or an empty string with the reason in error (unreadable or unsuitable file
        paths, or names whose hashes are not distinct). */
    static juce::String write (const juce::Array<Entry>& entries, juce::int64 payloadSize,
                               const juce::String& payloadSha256, juce::String& error);

    static juce::String sha256Of (const juce::MemoryBlock& data);
};
} // namespace Tessavon::Tools
