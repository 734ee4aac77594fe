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

    /** Rows and modules a rack state may hold. Every module reserves its buffers (up to 16 MiB
        for a delay line) and every row its dry ring when built, so thousands of them would take
        gigabytes and many seconds; the product's rack holds 10 rows of 35 modules. */
    static constexpr int maxRows = 64;
    static constexpr int maxModules = 64;

    /** Whether a restore may take the tree: a valid tree within maxRows, maxModules and the caps
        of StateCaps. A refused tree restores nothing. */
    static bool accepts (const juce::ValueTree& tree);

    /** Rebuilds the rack from a tree it accepts. */
    static void restore (Processor& rack, const juce::ValueTree& tree);

    /** Assigns the rack-wide oversampling parameter to the macro its "ZibboProperties" node names
        and sets its value. */
    static void restoreRackOversampling (Processor& rack, const juce::ValueTree& properties);
};
} // namespace Tessavon::FxRack
