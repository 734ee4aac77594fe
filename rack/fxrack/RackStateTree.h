#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::FxRack
{
class Processor;

/** The rack's whole saved tree ("rackProcessorSaveTree"): its rows, the macros and the macro
    panel, the preset selection, the rack-wide oversampling, the gain macros, the gain-reduction
    exclusions and the design; and the restore that rebuilds the rack from such a tree.
    Message thread. */
class RackStateTree
{
public:
    /** Writes the rack into the tree; existing children are reused and properties overwritten. */
    static void write (Processor& rack, juce::ValueTree& tree);

    /** Rebuilds the rack from a valid tree. */
    static void restore (Processor& rack, const juce::ValueTree& tree);

    /** Assigns the rack-wide oversampling parameter to the macro its "ZibboProperties" node names
        and sets its value. */
    static void restoreRackOversampling (Processor& rack, const juce::ValueTree& properties);
};
} // namespace Tessavon::FxRack
