#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
/** Copies of value trees that share nothing with their source. */
class ValueTreeCopy
{
public:
    /** The node and its subtree with every array property copied too, properties in their order
        (createCopy shares arrays, and setting an equal value would not replace one): what reading
        the tree's binary form back gives. */
    static juce::ValueTree sharingNothing (const juce::ValueTree& tree);
};
} // namespace Tessavon
