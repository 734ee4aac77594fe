#pragma once

#include "tools/sources/SourceNode.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Tools
{
/** Builds the editor's design state tree ("CanvasState") from the face source and the creator
    rack's source: the macro cells expanded from the cell templates, each cell's kind taken from its
    macro's type, the nodes numbered, the fonts zipped into the assets. */
class EditorFaceBuilder
{
public:
    /** Throws SourceError, naming the entry, for a source that is malformed or inconsistent, or
        that gives a design the plug-in would not read back as it was written. */
    static juce::ValueTree build (const juce::var& face, const juce::var& rack);

    /** The largest width or height of the face's root, in design units. */
    static constexpr int maximumSide = 16384;
};
} // namespace Tessavon::Tools
