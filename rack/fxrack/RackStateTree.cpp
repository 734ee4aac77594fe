/*
 * Writes the rack's whole state into a ValueTree, checks an incoming tree against size caps, and
 * restores a rack from such a tree. Writing collects the preset selection, rack oversampling and
 * its macro mapping, product properties from the current preset file, one RackNode per row, the
 * macros, the panel UI state, the canvas design state, the in/out gains and the gain-reduction
 * exclusions. Restoring holds the rack's structure lock throughout and runs while the rack is
 * marked as restoring. It rebuilds the rows from their trees, then restores the parameter manager,
 * the gains and the exclusions. Only after restoring ends are the rows and the rack rewired,
 * listeners told, and each row's parallel gain recounted.
 */
#include "rack/fxrack/RackStateTree.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/RackVocabulary.h"
#include "common/StateCaps.h"
#include "common/StoredValue.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/ModuleEnableOversamplingParameter.h"
#include "parameters/managers/InOutGainManager.h"
#include "parameters/managers/ParameterMappings.h"
#include "rack/fxrack/GainReductionHostParameter.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/RackFrontContext.h"

namespace Tessavon::FxRack
{
namespace
{
const juce::Identifier uiStateType{"UIState"};
// Panel properties stripped from the saved copy of the UI state, so they are never written.
const juce::Identifier assignmentEditorOpen{"AssignmentEditorOpen"};
const juce::Identifier controllerEditorOpen{"ControllerEditorOpen"};

// Returns the first child of the type, appending an empty one (without undo) when none exists.
// Since a ValueTree is a shared handle, writing into the result changes the parent's child.
juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName (type);

    if (!child.isValid())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, nullptr);
    }

    return child;
}

/** The macro of the list that drives the parameter, or null. */
MacroParameter* findMacroOf (const juce::Array<MacroParameter*>& macros, juce::RangedAudioParameter* parameter)
{
    for (auto* macro : macros)
        if (macro != nullptr && macro->getAssignment (parameter) != nullptr)
            return macro;

    return nullptr;
}

// usesOversampling becomes true when any module of any row has an enable parameter above 0.5. It
// is written even when the rack has no oversampling parameter; the parameter's value, its macro
// index (-1 with no macro) and the assignment's own state follow only when one exists.
void writeOversampling (Processor& rack, juce::ValueTree& properties)
{
    auto* manager = rack.getOversamplingManager();

    if (manager == nullptr)
        return;

    auto node = getOrCreateChild (properties, RackIds::oversampling);
    auto usesOversampling = false;

    for (auto* row : rack.getRackRows())
        for (auto* module : row->getModuleNodes())
            if (auto* enable = manager->findEnableParameter (module))
                usesOversampling = usesOversampling || enable->getValue() > 0.5f;

    node.setProperty (RackIds::usesOversampling, usesOversampling, nullptr);

    auto* parameter = manager->getRackParameter();

    if (parameter == nullptr)
        return;

    // Only a macro number is stored here, never an automation slot's.
    auto* macro = findMacroOf (rack.getMacros(), parameter);
    node.setProperty (RackIds::oversampling, (double) parameter->getValue(), nullptr);
    node.setProperty (RackIds::mappedToMacro, macro != nullptr ? macro->getIndex() : -1, nullptr);

    if (macro == nullptr)
        return;

    if (auto* assignment = macro->getAssignment (parameter))
    {
        juce::ValueTree state (RackIds::assignedParameterState);
        assignment->writeToTree (state);
        node.appendChild (state, nullptr);
    }
}

// Reads the current preset file from disk and copies its product-properties block into the state,
// unless that block is flagged as a new product. An unset, unusable or unreadable file adds
// nothing.
void writeProductProperties (Processor& rack, juce::ValueTree& tree)
{
    auto& presets = rack.getPresets();
    const auto file = presets.getCurrentPresetFile();

    if (file == juce::File() || !presets.isUsablePresetFile (file))
        return;

    juce::MemoryBlock bytes;

    if (!file.loadFileAsData (bytes))
        return;

    const auto product = BinaryValueTreeGuard::read (bytes).getChildWithName (RackIds::productProperties);

    if (product.isValid() && !(bool) product[RackIds::newProduct])
        tree.appendChild (product.createCopy(), nullptr);
}

// Each parameter excluded from gain-reduction aggregation is stored as the uuid of the module that
// owns it. Parameters with no module, or a null one, in the manager's map are left out.
void writeExclusions (Processor& rack, juce::ValueTree& tree)
{
    auto* manager = rack.getGainReductionParameterManager();

    if (manager == nullptr)
        return;

    auto node = getOrCreateChild (tree, RackIds::gainReductionParameterManager);
    auto excluded = getOrCreateChild (node, RackIds::excludedFromAggregation);
    const auto& modules = manager->getModulesByParameter();

    for (auto* parameter : manager->getExcludedFromAggregation())
    {
        const auto found = modules.find (parameter);

        if (found == modules.end() || found->second == nullptr)
            continue;

        juce::ValueTree module (RackIds::module);
        module.setProperty (RackIds::uuid, found->second->getUuid().toString(), nullptr);
        excluded.appendChild (module, nullptr);
    }
}

void restorePresetSelection (Processor& rack, const juce::ValueTree& properties)
{
    // An empty or relative path, or a file the presets reject, leaves the current selection as it
    // was.
    const auto path = properties[RackIds::currentlySelectedPreset].toString();

    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return;

    auto& presets = rack.getPresets();
    const juce::File file (path);

    // Only a regular file inside the preset folders is taken.
    if (!presets.isUsablePresetFile (file))
        return;

    presets.setCurrentPresetFile (file);
    presets.updateCurrentPresetName();
    presets.setCurrentPresetWasModified ((bool) properties[RackIds::currentlySelectedPresetModified]);
}

void restoreExclusions (Processor& rack, const juce::ValueTree& tree)
{
    auto* manager = rack.getGainReductionParameterManager();

    if (manager == nullptr)
        return;

    const auto entries = tree.getChildWithName (RackIds::gainReductionParameterManager)
                             .getChildWithName (RackIds::excludedFromAggregation);
    auto& excluded = manager->getExcludedFromAggregation();

    // A tree without these children yields an invalid node with no children, so nothing is added.
    for (const auto& entry : entries)
    {
        const juce::Uuid uuid (entry[RackIds::uuid].toString());

        // Each stored uuid adds every parameter whose module has that uuid and that is not already
        // excluded.
        for (const auto& [parameter, module] : manager->getModulesByParameter())
        {
            if (module == nullptr || module->getUuid() != uuid || excluded.contains (parameter))
                continue;

            excluded.add (parameter);

            // Outside a state load, a newly added exclusion counts as an edit of the current
            // preset.
            if (!rack.isLoadingState())
                rack.markCurrentPresetModified();
        }
    }
}

void resetMacros (Processor& rack)
{
    for (auto* macro : rack.getMacros())
    {
        const auto initial = macro->getDefaultValue();

        // Macros with a host parameter index (0 or more) return to their default with host
        // notification; the others are set directly.
        if (macro->getParameterIndex() >= 0)
            macro->setValueNotifyingHost (initial);
        else
            macro->setValue (initial);
    }
}
} // namespace

//==============================================================================
void RackStateTree::write (Processor& rack, juce::ValueTree& tree)
{
    // Existing children are reused, so a non-empty tree gets these sections updated in place; row
    // nodes, by contrast, are appended as new RackNode children on every call.
    auto fxRack = getOrCreateChild (tree, RackIds::fxRack);
    auto macroSettings = getOrCreateChild (tree, RackIds::macroSettings);
    auto properties = getOrCreateChild (tree, RackIds::zibboProperties);

    auto& presets = rack.getPresets();
    const auto currentFile = presets.getCurrentPresetFile();
    // An unset preset file is stored as an empty string, which restorePresetSelection later
    // ignores.
    properties.setProperty (RackIds::currentlySelectedPreset,
                            currentFile == juce::File() ? juce::String() : currentFile.getFullPathName(), nullptr);
    properties.setProperty (RackIds::currentlySelectedPresetModified, presets.isCurrentPresetModified(), nullptr);

    writeOversampling (rack, properties);
    writeProductProperties (rack, tree);

    for (auto* row : rack.getRackRows())
    {
        juce::ValueTree rowNode (RackIds::rackNode);
        row->getState (rowNode);
        fxRack.appendChild (rowNode, nullptr);
    }

    for (auto* macro : rack.getMacros())
    {
        // Each macro writes into a child named after its parameter id.
        auto node = getOrCreateChild (macroSettings, juce::Identifier (macro->getParameterID()));
        macro->writeToTree (node);
    }

    auto& parameterManager = rack.getParameterManager();
    auto uiState = getOrCreateChild (macroSettings, uiStateType);

    // The panel tree is copied before the editor-open flags are removed, so the live UI state
    // keeps them.
    if (const auto& panel = parameterManager.getUiState().getTree(); panel.isValid())
    {
        auto copy = panel.createCopy();
        copy.removeProperty (assignmentEditorOpen, nullptr);
        copy.removeProperty (controllerEditorOpen, nullptr);
        uiState.copyPropertiesAndChildrenFrom (copy, nullptr);
    }

    auto canvas = getOrCreateChild (tree, RackIds::canvasState);
    canvas.copyPropertiesAndChildrenFrom (parameterManager.getCanvasState().createDesignState(), nullptr);

    if (auto* gains = rack.getInOutGainManager())
    {
        auto node = getOrCreateChild (tree, RackIds::inOutGainManager);
        gains->writeState (node);
    }

    writeExclusions (rack, tree);
}

//==============================================================================
bool RackStateTree::accepts (const juce::ValueTree& tree)
{
    // Rejects an invalid tree, one over the StateCaps child cap, one with more than maxRows row
    // nodes, or one with more than maxModules FxNodes children summed over all rows. A tree
    // without FxRack counts zero rows and zero modules.
    if (!tree.isValid() || !StateCaps::areChildrenWithinCap (tree))
        return false;

    const auto rows = tree.getChildWithName (RackIds::fxRack);

    if (rows.getNumChildren() > maxRows)
        return false;

    auto modules = 0;

    for (const auto& row : rows)
        modules += row.getChildWithName (RackIds::fxNodes).getNumChildren();

    return modules <= maxModules;
}

void RackStateTree::restore (Processor& rack, const juce::ValueTree& tree)
{
    const juce::ScopedLock structure (rack.getStructureLock());
    rack.setRestoring (true);

    const auto properties = tree.getChildWithName (RackIds::zibboProperties);
    restorePresetSelection (rack, properties);
    // Rack oversampling is restored here, before the rows, and again in the callback handed to the
    // parameter manager's restoreState.
    restoreRackOversampling (rack, properties);

    rack.removeAllRows();
    const auto rowTrees = tree.getChildWithName (RackIds::fxRack);

    if (rowTrees.isValid())
    {
        // Each row is added at the chain's current end, so rows keep the tree's order. A row that
        // cannot be added, or whose processor is not a ProcessorRow, is skipped, and its tree is
        // dropped.
        for (const auto& rowTree : rowTrees)
            if (auto node = rack.addRow (rack.getChain().size()))
                if (auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor()))
                    row->setStateInformation (rowTree);

        // The panel UI state is restored only when the tree has an FxRack section.
        rack.getParameterManager().getUiState().setState (
            tree.getChildWithName (RackIds::macroSettings).getChildWithName (uiStateType));
    }
    else
    {
        // A tree without FxRack still leaves the rack with one empty row.
        rack.addRow (0);
    }

    auto& presets = rack.getPresets();
    // Read once, before the parameter restore, so the callback and the gains' restore both act on
    // the same answer.
    const auto loadingPresetFile = presets.isLoadingPresetFile();

    rack.getParameterManager().restoreState (tree, rack,
                                             [&rack, &tree, &properties, loadingPresetFile]
                                             {
                                                 // Macros return to their defaults only when a preset
                                                 // file, not a host state, is loading.
                                                 if (loadingPresetFile)
                                                     resetMacros (rack);

                                                 restoreRackOversampling (rack, properties);
                                                 restoreExclusions (rack, tree);
                                             });

    if (auto* manager = rack.getGainReductionParameterManager())
        GainReductionHostParameter::publish (*manager, rack.front.getFrontProcessor());

    if (auto* gains = rack.getInOutGainManager())
        gains->restoreState (tree.getChildWithName (RackIds::inOutGainManager), loadingPresetFile);

    // Restoring ends before the rewiring below, since rows skip their rebuilds while the rack
    // restores.
    rack.setRestoring (false);

    // The rows skipped their own rebuilds while the rack restored, so a playing rack would stay
    // silent. They are wired now, with latency and tail held back for the rack's rebuild below,
    // which reports them once.
    if (rack.isPrepared())
    {
        rack.isClearing = true;

        for (auto* row : rack.getRackRows())
            row->rebuild (false);

        rack.isClearing = false;
    }

    // An unprepared rack is rewired without a latency update.
    rack.rebuild (rack.isPrepared());
    rack.listeners.call ([&tree] (Processor::Listener& l) { l.stateRestored (tree); });

    // Rows recount their stage only now, once the whole rack holds its restored rows.
    for (auto* row : rack.getRackRows())
        row->updateParallelGain();
}

// A stored macro index other than -1 moves the rack's oversampling parameter from its current
// mappings to the macro whose parameter id matches that index, and restores the saved assignment
// state. An index matching no macro leaves the mappings as they are.
void RackStateTree::restoreRackOversampling (Processor& rack, const juce::ValueTree& properties)
{
    auto* manager = rack.getOversamplingManager();
    auto* parameter = manager != nullptr ? manager->getRackParameter() : nullptr;

    if (parameter == nullptr)
        return;

    const auto node = properties.getChildWithName (RackIds::oversampling);
    // Falls back to -1, meaning no macro, when the property is absent.
    const auto macroIndex = StoredValue::toInt (node.getPropertyPointer (RackIds::mappedToMacro), -1);

    if (macroIndex != -1)
    {
        const auto id = getMacroParameterId (macroIndex);

        for (auto* macro : rack.getMacros())
        {
            if (macro->getParameterID() != id)
                continue;

            rack.getParameterManager().removeParameterMappings (parameter, &rack);

            if (auto* assignment = macro->addAssignedParameter (parameter, &rack))
            {
                setModuleParameterAssignedToMacro (parameter, &rack, macro->getIndex());

                if (const auto state = node.getChildWithName (RackIds::assignedParameterState); state.isValid())
                    assignment->restoreFromTree (state);
            }

            break;
        }
    }

    // The stored value, clamped to 0..1 and 0 when absent, is set inside one gesture so the host
    // sees a single change; for example, a stored 1.4 is applied as 1.0.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (
        juce::jlimit (0.0f, 1.0f, StoredValue::toFloat (node.getPropertyPointer (RackIds::oversampling), 0.0f)));
    parameter->endChangeGesture();
}
} // namespace Tessavon::FxRack
