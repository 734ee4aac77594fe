#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** The named resources a run reads (the payload's pieces and the registry icon), with the length
    and SHA-256 of the whole payload that the build recorded beside them.

    The program reads the compiled-in table; tests hand a run a table of their own. Constant; any
    thread.
*/
class ResourceTable
{
public:
    struct Entry
    {
        juce::String name;           // the resource's name, such as "Payload_zip_zibChunk0"
        juce::String sourceFilename; // the file it was made from, such as "Payload.zip.zibChunk0"
    };

    virtual ~ResourceTable() = default;

    /** Every resource, in table order. */
    virtual juce::Array<Entry> getEntries() const = 0;

    /** The bytes of the resource of that exact name, or null and a size of 0. */
    virtual const char* find (const juce::String& name, int& size) const = 0;

    /** What the build recorded of the joined payload: its length, and its SHA-256 as 64 lower-case
        hexadecimal digits. */
    virtual juce::int64 getPayloadSize() const = 0;
    virtual juce::String getPayloadSha256() const = 0;

    /** The table compiled into the program. */
    static const ResourceTable& getCompiledIn();
};
} // namespace ZibWorks
