#pragma once

#include "common/ModuleTypeVocabulary.h"
#include "rack/ProcessorGraph.h"

namespace Tessavon::FxRack
{
/** The node operations of a row, written against what a row offers:

    - `Row::Module`: the type of a module node, found by dynamic cast of a node's processor, which
      offers `getTailSamples()`;
    - `createFxNode (typeId)`: the processor of a new node, or null;
    - `getNextNodeId()`, `getModuleNodeList()` and `getModuleTypeIds()` (the chain and its type ids),
      and `chainChanged()` once the two have changed and the new node is prepared;
    - `sendFxNodeAdded (Module&)` and `sendPositionChanged (Module&)` to the listeners (rows of a
      rack are found by dynamic cast to `Row`);
    - `announceAddedModule (Module&)`, which has a module added to a prepared row publish its
      latency and tail;
    - `getModuleTypeId (const Module&)`, `getModuleName (const Module&)` and
      `getTypeIdForProcessorName (name)` (empty when unknown);
    - `needsSidechainRefresh (Module&)` and `refreshSidechainInputs()`;
    - `rebuild (alsoUpdateLatency)`, `updateLatency (notify)`, `updateTailLength (notify)`,
      `notifyNodesChangedNow()` and `markPresetModifiedAfterChange()`;
    - `isPrepared()`, `isParentUnprepared()` and `isHostNonRealtime()`. */
template <typename Row>
struct RowNodeOperations
{
    using Node = ProcessorGraph::Node;
    using Module = typename Row::Module;

    /** Creates a node of the type and puts it into the chain at the index (an index outside
        the chain appends). Null when the type makes no processor. */
    static Node::Ptr insertFxNode (Row& row, const juce::String& typeId, int index)
    {
        auto processor = row.createFxNode (typeId);

        if (processor == nullptr)
            return nullptr;

        // Adding the node builds a render sequence that holds it, which the rendering thread
        // may take at once: the processor is brought to the row's settings before that.
        prepareAddedProcessor (row, *processor);

        auto node = row.addNode (std::move (processor), row.getNextNodeId());

        if (node == nullptr)
            return nullptr;

        auto* module = dynamic_cast<Module*> (node->getProcessor());

        if (module != nullptr)
            row.sendFxNodeAdded (*module);

        auto& chain = row.getModuleNodeList();

        for (auto* existing : chain)
        {
            if (existing->nodeID == node->nodeID)
            {
                row.removeNode (node->nodeID);
                return nullptr;
            }
        }

        const auto oldSize = chain.size();
        const auto position = juce::isPositiveAndNotGreaterThan (index, oldSize) ? index : oldSize;
        chain.insert (position, node);

        for (auto i = juce::jmax (0, index); i < chain.size(); ++i)
            if (auto* moved = dynamic_cast<Module*> (chain.getUnchecked (i)->getProcessor()))
                row.sendPositionChanged (*moved);

        const auto nodeTypeId = module != nullptr ? row.getModuleTypeId (*module) : typeIdOfProcessor (row, *node);
        row.getModuleTypeIds().insert (position, nodeTypeId);

        // Other threads see the new chain only once its node is prepared.
        announceAddedNode (row, node);
        row.chainChanged();
        notifyRowModulesFrom (row, index);
        row.rebuild (false);

        if (module != nullptr && row.needsSidechainRefresh (*module))
            row.refreshSidechainInputs();

        row.updateLatency (true);
        row.updateTailLength (true);
        row.notifyNodesChangedNow();
        row.markPresetModifiedAfterChange();
        return node;
    }

    /** Tells every module of the rows in the chain from the index on (a rack's rows; a negative
        index stands for 0) that its place may have changed. Called once the chain is published,
        as a row's default name follows the published chain. */
    static void notifyRowModulesFrom (Row& row, int index)
    {
        const auto& chain = row.getModuleNodeList();

        for (auto i = juce::jmax (0, index); i < chain.size(); ++i)
        {
            if (auto* nested = dynamic_cast<Row*> (chain.getUnchecked (i)->getProcessor()))
            {
                for (auto* node : nested->getModuleNodeList())
                    if (auto* module = dynamic_cast<Module*> (node->getProcessor()))
                        nested->sendPositionChanged (*module);

                notifyRowModulesFrom (*nested, 0);
            }
        }
    }

    /** Brings the processor of a node about to join a prepared row to the row's settings. */
    static void prepareAddedProcessor (Row& row, juce::AudioProcessor& processor)
    {
        if (!row.isPrepared())
            return;

        processor.setNonRealtime (row.isHostNonRealtime());
        processor.setPlayConfigDetails (mainBusChannels (row, true), mainBusChannels (row, false), row.getSampleRate(),
                                        row.getBlockSize());

        if (!row.isParentUnprepared())
            processor.prepareToPlay (row.getSampleRate(), row.getBlockSize());

        processor.enableAllBuses();
    }

    /** Has a module added to a prepared row publish its latency and tail. */
    static void announceAddedNode (Row& row, const Node::Ptr& node)
    {
        if (!row.isPrepared() || node == nullptr)
            return;

        if (auto* module = dynamic_cast<Module*> (node->getProcessor()))
            row.announceAddedModule (*module);
    }

    /** The samples the row needs to settle: module latencies and tails, nested rows' totals
        and other processors' latencies, each at least 0, summed along the chain. */
    static int getTotalLatency (Row& row)
    {
        const auto chain = row.getModuleNodeList();
        auto total = 0;

        for (auto* node : chain)
        {
            auto* processor = node->getProcessor();

            if (processor == nullptr)
                continue;

            auto length = 0;

            if (auto* nested = dynamic_cast<Row*> (processor))
                length = getTotalLatency (*nested);
            else if (auto* module = dynamic_cast<Module*> (processor))
                length = module->getTailSamples();
            else
                length = processor->getLatencySamples();

            total += juce::jmax (0, length);
        }

        return total;
    }

    /** True when a module of the chain is a send, known by its type id or by the send's
        display name; such a row stays on the audio thread. */
    static bool holdsSend (Row& row)
    {
        const auto sendIndex = ModuleTypes::typeIdToIndex (ModuleTypes::sendTypeId);
        const auto sendName = sendIndex >= 0 ? ModuleTypes::moduleDisplayNames()[sendIndex] : juce::String();

        for (auto* node : row.getModuleNodeList())
            if (auto* module = dynamic_cast<Module*> (node->getProcessor()))
                if (row.getModuleTypeId (*module) == ModuleTypes::sendTypeId
                    || (sendName.isNotEmpty() && row.getModuleName (*module) == sendName))
                    return true;

        return false;
    }

private:
    static int mainBusChannels (Row& row, bool isInput)
    {
        auto* bus = row.getBus (isInput, 0);
        return bus != nullptr ? bus->getNumberOfChannels() : 0;
    }

    static juce::String typeIdOfProcessor (Row& row, const Node& node)
    {
        const auto name = node.getProcessor()->getName();
        const auto typeId = row.getTypeIdForProcessorName (name);
        return typeId.isNotEmpty() ? typeId : name;
    }
};
} // namespace Tessavon::FxRack
