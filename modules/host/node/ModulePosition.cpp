/*
 * Locates a module node in the rack by its row's name, the row's index among the parent graph's
 * nodes and the node's index within its row. A field stays unknown when the row, its graph or the
 * node cannot be found.
 */
#include "modules/host/node/ModulePosition.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/RackTraversal.h"
#include "rack/ProcessorGraph.h"

namespace Tessavon::FxRack
{
ModulePosition ModulePosition::of (FxModuleProcessor& module)
{
    ModulePosition position;
    auto* row = module.getRow();

    if (row == nullptr)
        return position;

    position.rowName = row->getRowName();
    auto* rowGraph = row->getRowGraph();

    if (rowGraph == nullptr)
        return position;

    if (const auto* parent = row->getParentGraph())
        if (const auto index = indexOfNodeProcessor (*parent, rowGraph); index >= 0)
            position.rowIndex = index;

    const auto nodes = collectNodeProcessors (*rowGraph);

    // The search runs from the last node, so a module listed twice is reported at its later slot.
    for (int i = nodes.size(); --i >= 0;)
    {
        if (dynamic_cast<FxModuleProcessor*> (nodes[i]) == &module)
        {
            position.slotIndex = i;
            break;
        }
    }

    return position;
}
} // namespace Tessavon::FxRack
