#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** A row's part of the rack's saved tree, one "RackNode": "FxNodes" with the row's settings
    ("ConnectionFlow", "NodeEnabled", "NodeMix", "ProcessingAtZeroMixDisabled", "NodeName") and
    one "FxNode" per module ("FxNodeType" and the module's state as "FxNodeParams"), then
    "NonModuleParams"; the rack's parameter manager writes the mapping state of the row's and the
    modules' parameters into their "PARAMS". Message thread. */
class RowStateTree
{
public:
    /** Writes the row into the node; an invalid node gets nothing. Children already there are
        reused and their properties overwritten; modules are appended. */
    static void write (ProcessorRow& row, juce::ValueTree& rowNode);

    /** Restores the row's settings and, when the node has "FxNodes", a new chain with the module
        states. Module type ids of the older "vx_rnbofx_" form are converted; ids that make no
        module are skipped. The mapping state is left to the rack's parameter manager. */
    static void restore (ProcessorRow& row, const juce::ValueTree& rowNode);

    /** The type id a stored "FxNodeType" stands for: the older prefix converted when the
        registry knows the result, otherwise the text as it is. */
    static juce::String convertTypeId (const juce::String& storedTypeId);
};
} // namespace Tessavon::FxRack
