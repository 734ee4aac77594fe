/*
 * Builds test payloads in memory. makeZip writes stored archives, and makePayload nests one
 * object's file archive inside an outer archive under the object's path. MemoryResourceTable cuts
 * such a payload into numbered pieces held as named resources, beside the recorded length and
 * SHA-256 digest. snapshot lists a folder as a sorted map, so two states of a folder compare with
 * one equality.
 */
#include "PayloadFixture.h"

#include <juce_cryptography/juce_cryptography.h>

namespace KestraTest
{
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock makeZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 0, name, juce::Time (2024, 0, 1, 0, 0));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock makePayload (const juce::String& objectPath, const std::map<juce::String, juce::String>& files)
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> inner;

    for (const auto& [path, text] : files)
        inner.push_back ({path, bytesOf (text)});

    return makeZip ({{objectPath, makeZip (inner)}});
}

void MemoryResourceTable::setPayload (const juce::MemoryBlock& payload, size_t pieceSize)
{
    // First drops the pieces of an earlier call, recognised by ".zibChunk" in their source name,
    // so a second payload leaves no stray pieces.
    resources.erase (std::remove_if (resources.begin(), resources.end(),
                                     [] (const Resource& resource)
                                     { return resource.sourceFilename.contains (".zibChunk"); }),
                     resources.end());

    // Pieces are numbered from 0 and the last takes what remains: 2.5 MiB at the default 1 MiB
    // gives pieces of 1, 1 and 0.5 MiB; an empty payload gives none.
    for (size_t start = 0, piece = 0; start < payload.getSize(); start += pieceSize, ++piece)
        resources.push_back ({"Payload_zip_zibChunk" + juce::String ((int) piece),
                              "Payload.zip.zibChunk" + juce::String ((int) piece),
                              juce::MemoryBlock (static_cast<const char*> (payload.getData()) + start,
                                                 juce::jmin (pieceSize, payload.getSize() - start))});

    // Length and digest describe the payload as given, so damaging a piece later through getData
    // leaves them unchanged.
    payloadSize = (juce::int64) payload.getSize();
    payloadSha256 = juce::SHA256 (payload).toHexString();
}

void MemoryResourceTable::setResource (const juce::String& name, const juce::String& sourceFilename,
                                       const juce::MemoryBlock& data)
{
    removeResource (name);
    resources.push_back ({name, sourceFilename, data});
}

void MemoryResourceTable::removeResource (const juce::String& name)
{
    resources.erase (std::remove_if (resources.begin(), resources.end(),
                                     [&name] (const Resource& resource) { return resource.name == name; }),
                     resources.end());
}

juce::MemoryBlock& MemoryResourceTable::getData (const juce::String& name)
{
    for (auto& resource : resources)
        if (resource.name == name)
            return resource.data;

    // An unknown name stops debug builds; otherwise one shared empty block is returned, and writes
    // to it last across calls.
    jassertfalse;
    static juce::MemoryBlock none;
    return none;
}

juce::Array<ZibWorks::ResourceTable::Entry> MemoryResourceTable::getEntries() const
{
    juce::Array<Entry> entries;

    for (const auto& resource : resources)
        entries.add ({resource.name, resource.sourceFilename});

    return entries;
}

const char* MemoryResourceTable::find (const juce::String& name, int& size) const
{
    for (const auto& resource : resources)
    {
        if (resource.name == name)
        {
            size = (int) resource.data.getSize();
            // The pointer refers into the stored block and holds only until the resource list
            // changes.
            return static_cast<const char*> (resource.data.getData());
        }
    }

    size = 0;
    return nullptr;
}

std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& folder, const juce::StringArray& exclusions)
{
    std::map<juce::String, juce::MemoryBlock> contents;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        auto path = file.getRelativePathFrom (folder);

        // Exclusions are plain prefixes of the relative path, tested before the folder slash is
        // added, so "tmp" also leaves out "tmp2".
        if (std::any_of (exclusions.begin(), exclusions.end(),
                         [&path] (const juce::String& excluded) { return path.startsWith (excluded); }))
            continue;

        juce::MemoryBlock data;

        if (entry.isDirectory())
            path << "/";
        else
            file.loadFileAsData (data);

        // Folders map to an empty block.
        contents[path] = data;
    }

    return contents;
}
} // namespace KestraTest
