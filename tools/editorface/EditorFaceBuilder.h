#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <stdexcept>

namespace Tessavon::Tools
{
/** A face source that gives no consistent design; the message names the entry. */
struct EditorFaceError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** Builds the editor's design state tree ("CanvasState") from the face source and the creator
    rack's source: the macro cells expanded from the cell templates, each cell's kind taken from its
    macro's type, the nodes numbered, the fonts zipped into the assets. */
class EditorFaceBuilder
{
public:
    /** Throws EditorFaceError for an inconsistent source. */
    static juce::ValueTree build (const juce::var& face, const juce::var& rack);
};
} // namespace Tessavon::Tools
