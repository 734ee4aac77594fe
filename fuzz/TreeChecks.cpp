#include "fuzz/TreeChecks.h"

#include "common/BinaryValueTreeGuard.h"
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::Fuzz
{
juce::MemoryBlock toBinary (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

namespace
{
bool isFinite (const juce::var& value)
{
    if (value.isDouble())
        return std::isfinite ((double) value);

    // A state kept as a blob (a module node's, within the rack's) holds numbers of its own.
    if (const auto* blob = value.getBinaryData();
        blob != nullptr && BinaryValueTreeGuard::isSafe (blob->getData(), blob->getSize()))
        return holdsOnlyFiniteNumbers (BinaryValueTreeGuard::read (*blob));

    if (const auto* items = value.getArray())
        return std::all_of (items->begin(), items->end(), [] (const auto& item) { return isFinite (item); });

    return true;
}
} // namespace

bool holdsOnlyFiniteNumbers (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!isFinite (tree.getProperty (tree.getPropertyName (i))))
            return false;

    return std::all_of (tree.begin(), tree.end(), [] (const auto& child) { return holdsOnlyFiniteNumbers (child); });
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
