#include "fuzz/TreeChecks.h"

#include "common/BinaryValueTreeGuard.h"
#include "fuzz/FuzzTargets.h"

namespace Tessavon::Fuzz
{
juce::MemoryBlock toBinary (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

void requireTreeSurvivesSaving (const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return;

    const auto binary = toBinary (tree);
    const auto reread = BinaryValueTreeGuard::read (binary);
    require (reread.isValid(), "a tree that was accepted is accepted again after saving");
    // Compared as bytes: a NaN value is kept as it is, but never equals itself.
    require (toBinary (reread) == binary, "a saved tree reads back unchanged");
    require (tree.toXmlString().isNotEmpty(), "a tree turns into text");
}
} // namespace Tessavon::Fuzz
