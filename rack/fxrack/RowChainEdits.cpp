/*
 * Edits a row's chain of module nodes on the message thread and keeps the row's bookkeeping in
 * step. createFxNode builds a module processor for a registered type id, gives it host callbacks
 * that reach the parent rack, and registers a parameter listener that removeFxNode later deletes.
 * removeFxNode keeps the chain and its type ids parallel, renumbers and notifies the modules that
 * moved, and updates latency and tail. It then queues the node for later removal from the graph.
 * takeChain strips the whole chain at once and hands its nodes back.
 */
#include "rack/fxrack/RowChainEdits.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/Presets.h"
#include "rack/fxrack/LatencyListener.h"
#include "rack/fxrack/ModuleParameterListener.h"
#include "rack/fxrack/NodeRemover.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowRackContext.h"

namespace Tessavon::FxRack
{
std::unique_ptr<juce::AudioProcessor> RowChainEdits::createFxNode (ProcessorRow& row, const juce::String& typeId)
{
    // Unknown ids give null: either an id without the prefix, or a prefixed id with no registry
    // entry.
    const auto known =
        typeId.startsWith (ModuleTypes::typeIdPrefix) && CppFx::findModuleEntry (typeId.toRawUTF8()) != nullptr;

    auto* rack = row.parent;
    FxModuleProcessor::ModuleHostCallbacks callbacks;
    callbacks.getCanvasState = [rack] { return rack != nullptr ? rack->getRackCanvasState() : nullptr; };
    callbacks.isMono = [rack] { return rack != nullptr && rack->getRackRow().isMonoInAndOut(); };

    if (!known)
        return nullptr;

    auto processor =
        std::make_unique<CppFxModuleProcessor> (typeId, dynamic_cast<RackContext*> (row.parent), &row, callbacks);
    FxModuleProcessor& module = *processor;

    row.moduleParameterListeners.add (
        new ModuleParameterListener (module, row.parent != nullptr ? row.parent->getRackPresets() : nullptr,
                                     row.parent != nullptr ? row.parent->getRackParameterManager() : nullptr));

    // A module with a send makes the rack's sidechain source maps stale. The refresh is posted
    // only while the message loop runs, and the weak reference skips it if the row is gone by
    // then.
    if (module.getSend() != nullptr)
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
            messageManager != nullptr && !messageManager->hasStopMessageBeenSent())
            juce::MessageManager::callAsync (
                [self = juce::WeakReference<ProcessorRow> (&row)]
                {
                    if (auto* row = self.get())
                        row->refreshSidechainInputs();
                });

    return processor;
}

void RowChainEdits::removeFxNode (ProcessorRow& row, const Node::Ptr& node, bool rebuildNow)
{
    const auto index = node != nullptr ? row.chain.indexOf (node.get()) : -1;

    if (index < 0)
        return;

    // This reference keeps the node alive after it leaves the chain, until the remover takes it.
    const Node::Ptr removed (node);
    auto* processor = removed->getProcessor();
    auto* module = dynamic_cast<FxModuleProcessor*> (processor);
    auto* nested = dynamic_cast<ProcessorRow*> (processor);

    if (module != nullptr)
        module->removeListener (row.latencyListener.get());

    if (module != nullptr && row.parent != nullptr)
        if (auto* manager = row.parent->getRackParameterManager())
            manager->removeModuleParameterMappings (*module);

    row.chain.remove (index);
    row.moduleTypeIds.remove (index);
    row.publishChain();

    // Each module after the removed index has moved down one place. For example, removing index 1
    // of 4 renumbers the modules now at 1 and 2.
    for (auto i = index; i < row.chain.size(); ++i)
        if (auto* moved = dynamic_cast<FxModuleProcessor*> (row.chain.getUnchecked (i)->getProcessor()))
            row.sendPositionChanged (*moved);

    ProcessorRow::Operations::notifyRowModulesFrom (row, index);

    if (rebuildNow)
        row.notifyNodesChanged();

    if (!row.destroying)
    {
        row.updateLatency (true);
        row.updateTailLength (true);
    }

    if (module != nullptr && row.needsSidechainRefresh (*module))
        row.refreshSidechainInputs();

    // A nested row's nodes are removed last to first so the indices still to visit stay valid,
    // with no rebuild per node.
    if (nested != nullptr)
        for (auto i = nested->chain.size(); --i >= 0;)
            nested->removeFxNode (nested->chain[i], false);

    if (module != nullptr)
    {
        row.listeners.call ([&] (ProcessorRow::Listener& l) { l.fxNodeRemoved (row, *module); });
        module->unregisterPlotSources();

        for (auto i = row.moduleParameterListeners.size(); --i >= 0;)
            if (row.moduleParameterListeners.getUnchecked (i)->getModule() == module)
                row.moduleParameterListeners.remove (i);
    }

    // Only a rebuild-now edit, made outside loading on a prepared row, marks the preset modified.
    if (rebuildNow && !row.isLoadingInHierarchy() && row.isPrepared())
        if (auto* presets = row.presetsToMarkModified())
            presets->setCurrentPresetWasModified (true);

    row.nodeRemover->queue (removed);
}

juce::ReferenceCountedArray<ProcessorGraph::Node> RowChainEdits::takeChain (ProcessorRow& row)
{
    // The copy holds a reference to each node, so the nodes outlive both the cleared chain and
    // their removal from the graph.
    auto taken = row.chain;
    row.chain.clear();
    row.moduleTypeIds.clear();
    row.publishChain();

    for (auto* node : taken)
    {
        if (auto* module = dynamic_cast<FxModuleProcessor*> (node->getProcessor()))
            module->removeListener (row.latencyListener.get());

        row.removeNode (node->nodeID);
    }

    return taken;
}
} // namespace Tessavon::FxRack
