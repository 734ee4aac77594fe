#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ZibWorks
{
/** The check that a manifest passes before anything is installed or removed by it, and before the
    build compiles it in: the root names the product, every object names itself, its archive and
    its destination, an archive name is a plain relative path, and a destination is an absolute
    folder. Any thread (the caller holds the manifest lock). */
class ManifestCheck
{
public:
    enum class DestinationState
    {
        usable,
        unavailable, // no place on this platform: the object is passed over, not a fault
        unusable
    };

    using DestinationCheck = std::function<DestinationState (const juce::String& defaultInstallPath)>;

    /** The first fault of the manifest tree, or an empty string when it has none. */
    static juce::String findFirstFault (const juce::ValueTree& manifest, const DestinationCheck& checkDestination);

    /** The destination check of a manifest source: a placeholder stands for a folder that is known
        when the program runs, and anything else must be a drive path or an absolute POSIX path. */
    static DestinationState checkWrittenDestination (const juce::String& path);

    /** True for a relative path without empty, "." or ".." parts and without a drive. */
    static bool isPlainRelativePath (const juce::String& path);
};
} // namespace ZibWorks
