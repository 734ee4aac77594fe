#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
class ProcessorGraph;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ModuleRowContext;

/** Walks over the rack's rows and their module nodes, shared by the side-chain inputs, the
    gain-reduction sources and their manager. Message thread. */

/** The processors of the graph's nodes in node order, which for a row is its row order (the
    rack's rows, a row's modules; no input or output nodes); nodes without a processor are
    skipped. */
juce::Array<juce::AudioProcessor*> collectNodeProcessors (const ProcessorGraph& graph);

/** The module nodes among the processors, in order; with type ids, only nodes of those types. */
juce::Array<FxModuleProcessor*> collectModuleProcessors (const juce::Array<juce::AudioProcessor*>& processors,
                                                         const juce::StringArray& typeIds = {});

/** The module nodes of a row, in row order; none when the row is not a graph. */
juce::Array<FxModuleProcessor*> collectModuleProcessors (ModuleRowContext& row);

/** The index of the graph's first node whose processor is the given one; -1 when none. */
int indexOfNodeProcessor (const ProcessorGraph& graph, const juce::AudioProcessor* processor);

/** True when a row above this one is disabled in its hierarchy, else when the row's own enabled
    test fails. */
bool isDisabledInHierarchy (const ModuleRowContext& row);

/** A stage: rows processed side by side, in rack order. */
using Stage = juce::Array<ModuleRowContext*>;

/** The rack's rows in stages: a row of connection flow 0 starts a stage, one of flow 1 joins the
    last stage (or starts the first); rows of other flows belong to no stage. */
juce::Array<Stage> groupNodesIntoStages (const ProcessorGraph& rack);
} // namespace Tessavon::FxRack
