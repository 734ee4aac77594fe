#pragma once

#include "installer/ResourceTable.h"

#include <map>
#include <vector>

namespace KestraTest
{
/** Bytes of a zip archive holding the entries (name, content) in this order, stored as given. */
juce::MemoryBlock makeZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries);

/** The payload of one object: an archive holding the archive objectPath, which holds the files
    (paths relative to the archive). */
juce::MemoryBlock makePayload (const juce::String& objectPath, const std::map<juce::String, juce::String>& files);

juce::MemoryBlock bytesOf (const juce::String& text);

/** A resource table of the test's own: the payload in pieces, the recorded length and digest, and
    a registry icon. */
class MemoryResourceTable : public ZibWorks::ResourceTable
{
public:
    /** Cuts the payload into pieces of that size, named as the build names them, and records its
        length and digest. */
    void setPayload (const juce::MemoryBlock& payload, size_t pieceSize = 1 << 20);

    /** Adds or replaces a resource. */
    void setResource (const juce::String& name, const juce::String& sourceFilename, const juce::MemoryBlock& data);
    void removeResource (const juce::String& name);

    /** The data of a resource, to damage it. */
    juce::MemoryBlock& getData (const juce::String& name);

    juce::Array<Entry> getEntries() const override;
    const char* find (const juce::String& name, int& size) const override;
    juce::int64 getPayloadSize() const override { return payloadSize; }
    juce::String getPayloadSha256() const override { return payloadSha256; }

    juce::int64 payloadSize = 0;
    juce::String payloadSha256;

private:
    struct Resource
    {
        juce::String name, sourceFilename;
        juce::MemoryBlock data;
    };

    std::vector<Resource> resources;
};

/** Every file and folder below the folder (relative paths; folders end with "/") with the files'
    bytes, leaving out the paths that begin with one of the exclusions. */
std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& folder, const juce::StringArray& exclusions = {});
} // namespace KestraTest
