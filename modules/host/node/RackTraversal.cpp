/*
 * Lists the processors of rack and row graphs and groups rows into stages. A row's own order is
 * preferred over the graph's order wherever the row supplies one.
 */
#include "modules/host/node/RackTraversal.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModuleRowContext.h"
#include "rack/ProcessorGraph.h"

namespace Tessavon::FxRack
{
juce::Array<juce::AudioProcessor*> collectNodeProcessors (const ProcessorGraph& graph)
{
    // A graph that is also a row supplies its row order when it has one; every other graph falls
    // back to its node order.
    if (const auto* row = dynamic_cast<const ModuleRowContext*> (&graph))
        if (auto ordered = row->getNodeProcessorsInRowOrder())
            return std::move (*ordered);

    juce::Array<juce::AudioProcessor*> processors;

    for (const auto* node : graph.getNodes())
        if (auto* processor = node->getProcessor())
            processors.add (processor);

    return processors;
}

juce::Array<FxModuleProcessor*> collectModuleProcessors (const juce::Array<juce::AudioProcessor*>& processors,
                                                         const juce::StringArray& typeIds)
{
    juce::Array<FxModuleProcessor*> modules;

    for (auto* processor : processors)
        if (auto* module = dynamic_cast<FxModuleProcessor*> (processor))
            if (typeIds.isEmpty() || typeIds.contains (module->getTypeId()))
                modules.add (module);

    return modules;
}

juce::Array<FxModuleProcessor*> collectModuleProcessors (ModuleRowContext& row)
{
    if (const auto* graph = row.getRowGraph())
        return collectModuleProcessors (collectNodeProcessors (*graph));

    return {};
}

int indexOfNodeProcessor (const ProcessorGraph& graph, const juce::AudioProcessor* processor)
{
    // Array::indexOf takes the non-const element type, hence the cast.
    return collectNodeProcessors (graph).indexOf (const_cast<juce::AudioProcessor*> (processor));
}

bool isDisabledInHierarchy (const ModuleRowContext& row)
{
    // Ancestors are tested before the row itself; the walk stops at the first parent graph that is
    // not a row.
    if (const auto* parent = dynamic_cast<const ModuleRowContext*> (row.getParentGraph()))
        if (isDisabledInHierarchy (*parent))
            return true;

    return !row.isEnabled();
}

juce::Array<Stage> groupNodesIntoStages (const ProcessorGraph& rack)
{
    juce::Array<Stage> stages;

    for (auto* processor : collectNodeProcessors (rack))
    {
        auto* row = dynamic_cast<ModuleRowContext*> (processor);

        if (row == nullptr)
            continue;

        const auto flow = row->getConnectionFlow();

        // Example: rows with flows 1, 0, 1, 2, 1 give two stages, {r0} and {r1, r2, r4}. r0 starts
        // the first stage, r1 starts the second, r2 joins it, r3 is skipped, and r4 joins the last
        // stage.
        if (flow == 0 || (flow == 1 && stages.isEmpty()))
            stages.add (Stage{row});
        else if (flow == 1)
            stages.getReference (stages.size() - 1).add (row);
    }

    return stages;
}
} // namespace Tessavon::FxRack
