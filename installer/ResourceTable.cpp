/*
 * Provides the resource table compiled into the program by wrapping the generated BinaryData
 * arrays. getCompiledIn hands out one shared instance, built on its first call.
 */
#include "installer/ResourceTable.h"

#include "installer/BinaryData.h"

namespace ZibWorks
{
namespace
{
class CompiledInTable : public ResourceTable
{
public:
    juce::Array<Entry> getEntries() const override
    {
        juce::Array<Entry> entries;

        // The name array and the source-file array are parallel and indexed alike.
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            entries.add ({BinaryData::namedResourceList[i], BinaryData::sourceFilenames[i]});

        return entries;
    }

    const char* find (const juce::String& name, int& size) const override
    {
        return BinaryData::getNamedResource (name.toRawUTF8(), size);
    }

    juce::int64 getPayloadSize() const override { return BinaryData::payloadSize; }
    juce::String getPayloadSha256() const override { return BinaryData::payloadSha256; }
};
} // namespace

const ResourceTable& ResourceTable::getCompiledIn()
{
    // This is a function-local static, so its construction on the first call is thread-safe under
    // C++11.
    static const CompiledInTable table;
    return table;
}
} // namespace ZibWorks
