#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
/** The compressed asset form of the design state tree, and the caps a design's assets are held to
    before they change anything: at most 64 MiB inflated, a tree that passes the binary value-tree
    check, and at most 4,096 assets. */
class DesignStateArchive
{
public:
    static constexpr size_t maxInflatedBytes = (size_t) 64 * 1024 * 1024;
    static constexpr int maxAssets = 4096;

    /** An "Assets" tree in JUCE's binary format through a zlib stream at level 5. */
    static juce::MemoryBlock zip (const juce::ValueTree& assets);

    struct Assets
    {
        bool refused = false; ///< a cap broke: the design must not be loaded
        juce::ValueTree tree; ///< the assets to load; invalid when there are none
    };

    /** The assets of a design state tree: its zipped "Assets" tree when it has one, else the
        "Assets" node itself. A stream that does not inflate or parse gives no assets. */
    static Assets readAssets (const juce::ValueTree& designState);
};
} // namespace Tessavon::Pellomir
