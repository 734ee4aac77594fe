/*
 * Writes a row's settings and its module chain into the rack's value tree and builds them back
 * from it. write adds one FxNode per chain entry, holding the module's decoded binary state plus
 * the parameter manager's mapping. restore sets the switch, mix and name, then replaces the chain
 * in stored order and hands each new node its stored state.
 */
#include "rack/fxrack/RowStateTree.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/ModuleTypeVocabulary.h"
#include "common/RackVocabulary.h"
#include "common/StoredValue.h"
#include "common/ValueTreeCopy.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/managers/ParameterManager.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"
#include "rack/fxrack/RowRackContext.h"

namespace Tessavon::FxRack
{
namespace
{
// Root type of the tree that each module receives as its state on restore.
const juce::Identifier moduleStateType{"ZibboParamTree"};

// Returns the existing child of that type, so repeated writes reuse one child instead of adding
// another.
juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName (type);

    if (!child.isValid())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, nullptr);
    }

    return child;
}

/** Sets the parameter within one host gesture. */
void setWithGesture (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

// Null for a row without a rack and for a rack without a manager; callers then skip the mapping
// state.
ParameterManager* getParameterManager (const ProcessorRow& row)
{
    auto* rack = row.getParent();
    return rack != nullptr ? rack->getRackParameterManager() : nullptr;
}
} // namespace

void RowStateTree::write (ProcessorRow& row, juce::ValueTree& rowNode)
{
    if (!rowNode.isValid())
        return;

    auto fxNodes = getOrAppendChild (rowNode, RackIds::fxNodes);
    fxNodes.setProperty (RackIds::connectionFlow, row.getConnectionFlow(), nullptr);

    if (auto* enabled = row.getEnabledParameter())
        fxNodes.setProperty (RackIds::nodeEnabled, (double) enabled->getValue(), nullptr);

    if (auto* mix = row.getMixParameter())
    {
        fxNodes.setProperty (RackIds::nodeMix, (double) mix->getValue(), nullptr);
        fxNodes.setProperty (RackIds::processingAtZeroMixDisabled, mix->isProcessingAtZeroMixDisabled(), nullptr);
    }

    if (const auto name = row.getStoredName(); name.isNotEmpty())
        fxNodes.setProperty (RackIds::nodeName, name, nullptr);

    auto* manager = getParameterManager (row);

    for (auto* node : row.getChain())
    {
        auto* processor = node->getProcessor();
        const auto* module = dynamic_cast<FxModuleProcessor*> (processor);

        juce::ValueTree fxNode (RackIds::fxNode);
        // Processors that are not FxModuleProcessor get a type id looked up from their processor
        // name.
        fxNode.setProperty (RackIds::fxNodeType,
                            module != nullptr ? module->getTypeId() : CppFx::typeIdForModuleName (processor->getName()),
                            nullptr);

        juce::MemoryBlock bytes;
        processor->getStateInformation (bytes);

        juce::ValueTree parameters (RackIds::fxNodeParams);

        // The processor's binary state is read as a value tree; when it is not one, FxNodeParams
        // holds only the mapping state.
        if (const auto state = BinaryValueTreeGuard::read (bytes.getData(), bytes.getSize()); state.isValid())
            parameters.copyPropertiesAndChildrenFrom (state, nullptr);

        if (manager != nullptr)
            manager->writeParameterMappingState (parameters, processor);

        fxNode.appendChild (parameters, nullptr);
        fxNodes.appendChild (fxNode, nullptr);
    }

    auto nonModuleParameters = getOrAppendChild (rowNode, RackIds::nonModuleParams);

    if (manager != nullptr)
        manager->writeParameterMappingState (nonModuleParameters, &row);
}

juce::String RowStateTree::convertTypeId (const juce::String& storedTypeId)
{
    if (!storedTypeId.startsWith (ModuleTypes::legacyTypeIdPrefix))
        return storedTypeId;

    const auto converted =
        ModuleTypes::typeIdPrefix + storedTypeId.substring (juce::String (ModuleTypes::legacyTypeIdPrefix).length());
    return CppFx::findModuleEntry (converted.toRawUTF8()) != nullptr ? converted : storedTypeId;
}

void RowStateTree::restore (ProcessorRow& row, const juce::ValueTree& rowNode)
{
    // Loading stays set until every module has its state; the rebuild and the nodes-changed notice
    // come only after it is cleared.
    row.setLoading (true);

    const auto fxNodes = rowNode.getChildWithName (RackIds::fxNodes);

    if (auto* enabled = row.getEnabledParameter())
    {
        // A stored switch goes through a host gesture; a tree without one turns the row on through
        // setValue alone, with no host notice.
        if (fxNodes.hasProperty (RackIds::nodeEnabled))
            setWithGesture (*enabled, (bool) fxNodes[RackIds::nodeEnabled] ? 1.0f : 0.0f);
        else
            enabled->setValue (1.0f);
    }

    if (auto* mix = row.getMixParameter())
    {
        if (fxNodes.hasProperty (RackIds::nodeMix))
            setWithGesture (*mix, StoredValue::toFloat (fxNodes[RackIds::nodeMix], mix->getValue()));
        else
            mix->setValue (1.0f);

        // A missing flag reads as false, so a tree without it turns processing at zero mix back
        // on, although the parameter's own default is true.
        mix->setProcessingAtZeroMixDisabled ((bool) fxNodes[RackIds::processingAtZeroMixDisabled]);
    }

    // A missing NodeName gives an empty name.
    row.setRowName (fxNodes[RackIds::nodeName].toString());

    juce::ReferenceCountedArray<ProcessorGraph::Node> previousChain;

    if (fxNodes.isValid())
    {
        row.setConnectionFlow (StoredValue::toInt (fxNodes[RackIds::connectionFlow], 0));

        struct Entry
        {
            juce::ValueTree child;
            juce::String typeId;
            ProcessorGraph::Node::Ptr node;
        };

        std::vector<Entry> entries;

        // Children whose converted type is empty or only spaces are dropped before any node is
        // made; a child without FxNodeType reads as empty.
        for (const auto& child : fxNodes)
            if (const auto typeId = convertTypeId (child[RackIds::fxNodeType].toString()); typeId.trim().isNotEmpty())
                entries.push_back ({child, typeId, nullptr});

        // The old chain is held here so its nodes stay alive while the new nodes are inserted and
        // restored; they are released only after that.
        previousChain = row.takeChain();

        // Each node goes at the end of the chain as it stands, so the new chain follows the stored
        // order; a type that makes no module leaves a null node.
        for (auto& entry : entries)
            entry.node = row.insertFxNode (entry.typeId, row.getChain().size());

        for (const auto& entry : entries)
        {
            // Entries whose type made no module are skipped, and the rest keep their order.
            if (entry.node == nullptr)
                continue;

            juce::ValueTree state (moduleStateType);

            if (const auto parameters = entry.child.getChildWithName (RackIds::fxNodeParams); parameters.isValid())
                state.copyPropertiesAndChildrenFrom (ValueTreeCopy::sharingNothing (parameters), nullptr);

            // The state is the node's own and lies within the rack tree, which passed the checks.
            if (auto* module = dynamic_cast<CppFxModuleProcessor*> (entry.node->getProcessor()))
            {
                // CppFx modules take the tree directly; other processors get it written to a
                // stream for setStateInformation.
                module->restoreState (state);
                continue;
            }

            juce::MemoryOutputStream stream;
            state.writeToStream (stream);
            entry.node->getProcessor()->setStateInformation (stream.getData(), (int) stream.getDataSize());
        }
    }

    previousChain.clear();
    row.setLoading (false);
    row.rebuild (true);
    row.notifyNodesChanged();
}
} // namespace Tessavon::FxRack
