#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
/** What every editor of the process shares: the embedded design, parsed once and kept with and
    without its assets, and the number of editors open over all plug-in instances.

    Threads: editors open and close on the message thread; every field is read and written under
    `lock`, a re-entrant lock. */
class HaldrinEditorState
{
public:
    /** Over a design's bytes in JUCE's binary value-tree form; the bytes are not copied and must
        outlive the state. */
    HaldrinEditorState (const void* designData, size_t designSize);

    /** The process's state over the embedded design, made on first use. */
    static HaldrinEditorState& getInstance();

    /** Counts an editor in; returns how many were open before. */
    int openEditor();

    /** Counts an editor out, never below 0; returns how many were open before. */
    int closeEditor();

    /** A deep copy of the design, with its assets when `withAssets`; the design is parsed when it
        has not been yet. Invalid when it does not parse. */
    juce::ValueTree copyDesign (bool withAssets);

    int getOpenEditorCount() const;

    /** How many times the design's bytes were parsed. */
    int getNumParses() const;

private:
    void parseWhenNeeded();

    mutable juce::CriticalSection lock;
    int openEditorCount = 0;
    juce::ValueTree fullDesign, designWithoutAssets;
    const void* data;
    size_t size;
    int parses = 0;

    JUCE_DECLARE_NON_COPYABLE (HaldrinEditorState)
};
} // namespace Tessavon
