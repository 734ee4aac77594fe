/*
 * Keeps the process-wide count of open editors and parses the embedded design bytes, on first
 * need, into two trees: the full design and a copy stripped of its assets. Every public method
 * takes the same lock, so a parse inside copyDesign and the count updates never interleave. A
 * failed parse leaves both trees invalid, so each later copyDesign tries again.
 */
#include "plugin/editor/HaldrinEditorState.h"

#include "plugin/EmbeddedEditorDesign.h"

namespace Tessavon
{
HaldrinEditorState::HaldrinEditorState (const void* designData, size_t designSize)
    : data (designData)
    , size (designSize)
{
}

HaldrinEditorState& HaldrinEditorState::getInstance()
{
    // A function-local static, so it is built once, on the first call, and its construction is
    // thread-safe under C++11.
    static HaldrinEditorState state (EmbeddedData::editorDesign, EmbeddedData::editorDesignSize);
    return state;
}

int HaldrinEditorState::openEditor()
{
    const juce::ScopedLock sl (lock);
    // Post-increment: the first editor to open gets 0.
    return openEditorCount++;
}

int HaldrinEditorState::closeEditor()
{
    const juce::ScopedLock sl (lock);
    const auto previous = openEditorCount;

    // An unmatched close leaves the count at 0 and still returns 0 as the previous count.
    if (openEditorCount > 0)
        --openEditorCount;

    return previous;
}

juce::ValueTree HaldrinEditorState::copyDesign (bool withAssets)
{
    const juce::ScopedLock sl (lock);
    parseWhenNeeded();
    // Returns a deep copy, so callers can edit it without touching the shared trees; when parsing
    // failed the copy is invalid.
    return (withAssets ? fullDesign : designWithoutAssets).createCopy();
}

void HaldrinEditorState::parseWhenNeeded()
{
    if (fullDesign.isValid() && designWithoutAssets.isValid())
        return;

    // Counts every attempt, including ones that fail to parse.
    ++parses;
    // The false flag reads the embedded bytes in place rather than copying them.
    juce::MemoryInputStream in (data, size, false);
    const auto parsed = juce::ValueTree::readFromStream (in);

    // Leaves both trees invalid, so the check above lets the next call parse again.
    if (!parsed.isValid())
        return;

    fullDesign = parsed;
    designWithoutAssets = parsed.createCopy();

    if (auto assets = designWithoutAssets.getChildWithName ("Assets"); assets.isValid())
    {
        // Removing from the last child down keeps the indices of the children not yet removed
        // unchanged.
        for (int i = assets.getNumChildren(); --i >= 0;)
            assets.removeChild (i, nullptr);

        assets.removeProperty ("ZippedAssets", nullptr);
    }
}

int HaldrinEditorState::getOpenEditorCount() const
{
    const juce::ScopedLock sl (lock);
    return openEditorCount;
}

int HaldrinEditorState::getNumParses() const
{
    const juce::ScopedLock sl (lock);
    return parses;
}
} // namespace Tessavon
