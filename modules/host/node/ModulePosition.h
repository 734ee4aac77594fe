#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** Where a module node sits in the rack, as its plot sources show it. Message thread. */
struct ModulePosition
{
    static constexpr int unknown = std::numeric_limits<int>::max();

    juce::String rowName;
    int rowIndex = unknown;  // the row's index among its parent's nodes
    int slotIndex = unknown; // the node's index in its row, found from the last node

    /** The slot's number from 1; 0 when the node is in no row or was not found there. */
    int slotNumber() const noexcept { return slotIndex == unknown ? 0 : slotIndex + 1; }

    static ModulePosition of (FxModuleProcessor& module);
};
} // namespace Tessavon::FxRack
