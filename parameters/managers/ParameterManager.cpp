/*
 * Owns the rack's numbered macros until registerHostParameters hands the ones on the plug-in to
 * the front and deletes the rest. Keeps a read-only snapshot of the macro list that any thread can
 * scan through a RealtimeReadGate. Restores clear every mapping, read the macro settings, then
 * rebuild each row's and module's macro assignments from the stored tree;
 * writeParameterMappingState writes them back per processor. Changes to macros mark the rack
 * preset modified and post an async update, unless the front or a preset is busy.
 */
#include "parameters/managers/ParameterManager.h"

#include "common/RackVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MappableNonModuleParameterBase.h"
#include "parameters/managers/ParameterMappingPopupLookAndFeel.h"
#include "parameters/managers/ParameterMappings.h"

#include <algorithm>

namespace Tessavon::FxRack
{
// Two-digit padding: 3 gives MacroParameter_03, 12 gives MacroParameter_12.
juce::String getMacroParameterId (int index)
{
    return "MacroParameter_" + juce::String (index).paddedLeft ('0', 2);
}

ParameterManager::ParameterManager (juce::AudioProcessor& processorFront, MacroRackContext& owningRack)
    : front (processorFront)
    , rack (owningRack)
    , canvasState (processorFront, [&owningRack] { return (std::uint64_t) owningRack.getProcessedBlockCount(); })
    , mappingPopupLookAndFeel (std::make_unique<ParameterMappingPopupLookAndFeel>())
{
    // Made here, so that the posted link and other threads only copy the weak-reference pointer.
    const juce::WeakReference<ParameterManager> firstReference (this);

    // Colours of the mapping pop-up's menus, set once on its own look-and-feel.
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030509));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb2a8a8));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff665a5a));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe5e1e1));

    // Each macro is listed in macros for lookups and owned by ownedMacros until it is handed over
    // or deleted.
    for (int n = 0; n < numMacros; ++n)
    {
        auto macro = std::make_unique<MacroParameter> (front, rack, n, juce::ParameterID{getMacroParameterId (n), 1});
        macro->addTypeListener (this);
        macros.add (macro.get());
        ownedMacros.push_back (std::move (macro));
    }

    // Gives isDrivenByMacro a list to read from construction on.
    publishMacroList();

    // The front loads the embedded rack before this runs, so that load marks nothing.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Posting is skipped when no message manager exists or it is stopping; in that case this
    // constructor links no rack presets.
    if (messageManager != nullptr && !messageManager->hasStopMessageBeenSent())
        juce::MessageManager::callAsync (
            [weakThis = juce::WeakReference<ParameterManager> (this)]
            {
                if (auto* self = weakThis.get())
                    self->linkRackPresets();
            });
}

// Listeners go before the assignments are dropped; clearing the weak references then makes a
// posted link find nothing, and cancelPendingUpdate drops any queued async update.
ParameterManager::~ParameterManager()
{
    for (auto* macro : macros)
        macro->removeTypeListener (this);

    for (auto* macro : macros)
        macro->removeAllAssignedParameters();

    if (auto* presets = rackPresets.get())
        presets->removeListener (this);

    masterReference.clear();
    cancelPendingUpdate();
    mappingPopupLookAndFeel.reset();
}

juce::LookAndFeel_V4& ParameterManager::getMappingPopupLookAndFeel() noexcept
{
    return *mappingPopupLookAndFeel;
}

// Moves the owned pointer out for the macro, or returns null when this manager no longer owns it,
// as after an earlier handover.
std::unique_ptr<MacroParameter> ParameterManager::handOverMacro (MacroParameter* macro)
{
    const auto owned = std::find_if (ownedMacros.begin(), ownedMacros.end(),
                                     [macro] (const auto& candidate) { return candidate.get() == macro; });

    if (owned == ownedMacros.end())
        return nullptr;

    auto handedOver = std::move (*owned);
    ownedMacros.erase (owned);
    return handedOver;
}

// The macro is unlisted and the list republished first, so new readers no longer see it; retire
// then frees it once the open read scopes close. A macro already handed to the front gives null,
// so retire only flushes pending garbage.
void ParameterManager::deleteMacro (MacroParameter* macro)
{
    if (macro == nullptr || !macros.contains (macro))
        return;

    macros.removeAllInstancesOf (macro);
    macro->removeTypeListener (this);
    publishMacroList();

    // Another thread may still be asking the macro about its assignments.
    macroListGate.retire (std::shared_ptr<const MacroParameter> (handOverMacro (macro)));
}

// The new snapshot is stored before the old one is retired, so the wait in retire covers only
// readers that might still hold the old list.
void ParameterManager::publishMacroList()
{
    auto next = std::make_shared<const MacroList> (macros.begin(), macros.end());
    auto previous = std::exchange (macroListOwner, std::move (next));
    macroList.store (macroListOwner.get());
    macroListGate.retire (std::move (previous));
}

bool ParameterManager::isDrivenByMacro (const juce::AudioProcessorParameter* parameter) const
{
    // The scope keeps the snapshot, and the macros in it, alive while this thread scans.
    const RealtimeReadGate::ReadScope scope (macroListGate);

    for (const auto* macro : *macroList.load())
        if (macro->hasAssignmentOf (parameter))
            return true;

    return false;
}

//==============================================================================
void ParameterManager::linkRackPresets()
{
    // Reads the rack's preset manager, then sets the flag that markRackPresetModified tests before
    // using it.
    rackPresets = rack.getRackPresets();
    rackPresetsLinked = true;

    if (auto* presets = rackPresets.get())
        presets->addListener (this);
}

void ParameterManager::presetLoaded (const juce::File&)
{
    triggerAsyncUpdate();
}

void ParameterManager::macroTypeChanged (MacroParameter*, int)
{
    markRackPresetModified();
}

void ParameterManager::macroSettingsChanged (MacroParameter*)
{
    markRackPresetModified();
}

void ParameterManager::macroAssignmentsChanged (MacroParameter*)
{
    markRackPresetModified();
}

void ParameterManager::macroNamesChanged (MacroParameter*)
{
    markRackPresetModified();
}

void ParameterManager::markRackPresetModified()
{
    // The preset manager's pointer is written once, before the flag, on the message thread.
    auto* presets = rackPresetsLinked.load() ? rackPresets.get() : nullptr;
    // While the front is restoring or preparing, macro changes neither mark the preset nor post an
    // update.
    const auto frontBusy = rack.isFrontRestoringState() || rack.isFrontPreparing();

    // The preset is marked only outside a rack state load; the update is posted even without
    // linked presets, unless those presets are loading.
    if (presets != nullptr && !frontBusy && !rack.isLoadingState())
        presets->setCurrentPresetWasModified (true);

    if (!frontBusy && !(presets != nullptr && presets->isLoading()))
        triggerAsyncUpdate();
}

//==============================================================================
void ParameterManager::removeParameterMappings (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor)
{
    if (parameter == nullptr)
        return;

    for (auto* macro : macros)
        macro->removeAssignedParameter (parameter, processor, true);

    // Automation slots mapped to the parameter let go of it.
    for (auto* slot : automationSlots)
        if (slot != nullptr && slot->getMappedParameter() == parameter)
            slot->detachFromMappedParameter();

    // A non-module parameter carries its mappings itself: both indices go to -1, each with its own
    // notification, and no module properties are touched.
    if (auto* mappable = dynamic_cast<MappableNonModuleParameterBase*> (parameter))
    {
        mappable->setAutomationIndex (-1);
        mappable->notifyMappingListeners();
        mappable->setMacroIndex (-1);
        mappable->notifyMappingListeners();
        return;
    }

    clearModuleParameterMappingProperties (parameter, processor);
}
//==============================================================================
namespace
{
const juce::Identifier nameProperty{"name"};

void clearMapping (MappableNonModuleParameterBase& parameter)
{
    parameter.setAutomationIndex (-1);
    parameter.notifyMappingListeners();
    parameter.setMacroIndex (-1);
    parameter.notifyMappingListeners();
}

// Returns the first parameter of the processor with the id, or null; parameters that are not
// ranged are passed over.
juce::RangedAudioParameter* findRangedParameter (juce::AudioProcessor& processor, const juce::String& parameterId)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == parameterId)
            return ranged;

    return nullptr;
}

/** The parameter of the processor with the id that is also a parameter of no module, or null. */
juce::RangedAudioParameter* findMappableParameter (juce::AudioProcessor& processor, const juce::String& parameterId)
{
    auto* ranged = findRangedParameter (processor, parameterId);
    return dynamic_cast<MappableNonModuleParameterBase*> (ranged) != nullptr ? ranged : nullptr;
}

/** Tells the macro's listeners about its assignments and pushes its value through them again. */
void refreshAfterAssignments (MacroParameter& macro)
{
    macro.syncListMaps();
    macro.notifyAssignmentsChanged();
}
} // namespace

// Order: mappings are cleared, macro settings read, row and module assignments rebuilt pairwise,
// the caller's hook run, and the macros registered with the host, which happens once per manager.
void ParameterManager::restoreState (const juce::ValueTree& tree, RackContext& moduleRack,
                                     const std::function<void()>& afterMapping)
{
    // Values the restore pushes onto parameters are no edits.
    restoring = true;
    // restoring falls back to false on any exit, including an exception.
    const juce::ScopeGuard restored{[this] { restoring = false; }};

    // An open editor keeps the design it shows.
    if (!rack.hasActiveEditor())
        canvasState.getGuiTree() = canvasState.createDefaultGUITree();

    // Clearing first keeps assignments that are absent from the tree from surviving the restore.
    clearAllMappings (moduleRack);

    // A ValueTree copy shares its data, so the settings nodes created below are added to the
    // caller's tree too.
    auto root = tree;
    restoreMacroSettings (root);

    const auto rows = moduleRack.getRows();
    const auto rowTrees = root.getChildWithName (RackIds::fxRack);

    // Rows and stored row trees pair by position; extras on either side are skipped.
    for (int i = 0; i < rowTrees.getNumChildren() && i < rows.size(); ++i)
        if (auto* row = rows.getUnchecked (i))
            restoreRowAssignments (rowTrees.getChild (i), *row);

    if (afterMapping)
        afterMapping();

    registerHostParameters();
}

// Clears the macro assignments, the rack oversampling parameter's mappings, the row parameters'
// mappings and every module parameter's mapping properties.
void ParameterManager::clearAllMappings (RackContext& moduleRack)
{
    for (auto* macro : macros)
        macro->removeAllAssignedParameters();

    if (auto* manager = moduleRack.getOversamplingManager())
        if (auto* oversampling = manager->getRackParameter())
            clearMapping (*oversampling);

    for (auto* row : moduleRack.getRows())
    {
        if (auto* rowProcessor = dynamic_cast<juce::AudioProcessor*> (row))
            for (auto* parameter : rowProcessor->getParameters())
                if (auto* mappable = dynamic_cast<MappableNonModuleParameterBase*> (parameter))
                    clearMapping (*mappable);

        for (auto* module : row->getModuleNodes())
        {
            auto& processor = module->getAudioProcessor();

            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    clearModuleParameterMappingProperties (ranged, &processor);
        }
    }
}

void ParameterManager::restoreMacroSettings (juce::ValueTree& root)
{
    auto settings = root.getOrCreateChildWithName (RackIds::macroSettings, nullptr);

    // Older trees name their macros in the first row's mapping state only.
    const auto legacyNames = root.getChildWithName (RackIds::fxRack)
                                 .getChildWithName (RackIds::rackNode)
                                 .getChildWithName (RackIds::nonModuleParams)
                                 .getChildWithName (RackIds::params);

    for (auto* macro : macros)
    {
        auto node = settings.getOrCreateChildWithName (juce::Identifier (macro->getParameterID()), nullptr);

        // A stored name wins; only a node without one takes the legacy name, so macro 2 reads
        // macroName_2 from the first rack node's parameter node.
        if (!node.hasProperty (nameProperty))
        {
            const auto legacyName = legacyNames["macroName_" + juce::String (macro->getIndex())].toString();

            if (legacyName.isNotEmpty())
                node.setProperty (nameProperty, legacyName, nullptr);
        }

        macro->restoreFromTree (node);
    }
}

void ParameterManager::restoreRowAssignments (const juce::ValueTree& rowTree, RackRowContext& row)
{
    if (auto* rowProcessor = dynamic_cast<juce::AudioProcessor*> (&row))
    {
        const auto records = rowTree.getChildWithName (RackIds::nonModuleParams).getChildWithName (RackIds::params);

        for (const auto& record : records)
        {
            // A row parameter mapped to an automation slot keeps no macro either.
            if (record.hasProperty (RackIds::mappedParameter) || !record.hasProperty (RackIds::macroParameter))
                continue;

            // A record naming an unknown macro, or a parameter that is not a non-module one of
            // this row, is skipped.
            auto* macro = findMacro (record[RackIds::macroParameter]);
            auto* parameter = macro != nullptr
                                  ? findMappableParameter (*rowProcessor, record[SharedIds::paramId].toString())
                                  : nullptr;

            if (parameter == nullptr)
                continue;

            auto* assignment = macro->addAssignedParameter (parameter, rowProcessor);

            // A null assignment means the macro took none, so nothing is restored or applied.
            if (assignment == nullptr)
                continue;

            assignment->restoreFromTree (record);
            // The macro is refreshed before the assignment is applied to the row parameter.
            refreshAfterAssignments (*macro);
            applyMacroAssignment (macro, parameter, rowProcessor);
        }
    }

    const auto moduleTrees = rowTree.getChildWithName (RackIds::fxNodes);
    const auto modules = row.getModuleNodes();

    // Module trees pair with the row's modules by position, up to the shorter of the two.
    for (int j = 0; j < moduleTrees.getNumChildren() && j < modules.size(); ++j)
    {
        auto* module = modules.getUnchecked (j);
        auto& processor = module->getAudioProcessor();
        const auto records =
            moduleTrees.getChild (j).getChildWithName (RackIds::fxNodeParams).getChildWithName (RackIds::params);

        for (const auto& record : records)
        {
            if (!record.hasProperty (RackIds::macroParameter))
                continue;

            auto* macro = findMacro (record[RackIds::macroParameter]);

            if (macro == nullptr)
                continue;

            if (auto* parameter = findRangedParameter (processor, record[SharedIds::paramId].toString()))
            {
                if (auto* assignment = macro->addAssignedParameter (parameter, &processor))
                {
                    assignment->restoreFromTree (record);
                    applyMacroAssignment (macro, parameter, &processor);
                }
            }

            // Here the macro is refreshed for each record naming it, even when the parameter was
            // not found.
            refreshAfterAssignments (*macro);
        }
    }
}

// Matches the var's string form against each macro's parameter id; the first match wins, and null
// means none matched.
MacroParameter* ParameterManager::findMacro (const juce::var& parameterId) const
{
    const auto id = parameterId.toString();

    for (auto* macro : macros)
        if (macro->getParameterID() == id)
            return macro;

    return nullptr;
}

void ParameterManager::registerHostParameters()
{
    auto expected = false;

    // The compare-exchange lets only the first call through.
    if (!hostParametersRegistered.compare_exchange_strong (expected, true))
        return;

    // Walking backwards keeps removal from skipping entries; null entries are dropped, and macros
    // not on the plug-in are deleted through the gate.
    for (auto i = macros.size(); --i >= 0;)
    {
        auto* macro = macros.getUnchecked (i);

        if (macro == nullptr)
            macros.remove (i);
        else if (!macro->isAddedToPlugin())
            deleteMacro (macro);
    }

    // Republishes after the loop, covering the null entries removed without deleteMacro.
    publishMacroList();

    // The front takes ownership of each macro still owned; one already handed over gives null and
    // is skipped.
    for (auto* macro : macros)
        if (auto handedOver = handOverMacro (macro))
            front.addParameter (handedOver.release());
}

namespace
{
const juce::Identifier parametersType{"PARAMS"};
const juce::Identifier parameterType{"PARAM"};

/** The first child of any type whose "paramId" is the id, or a new "PARAM" appended with it. */
juce::ValueTree findOrAppendParameterNode (juce::ValueTree& parameters, const juce::String& parameterId)
{
    for (auto child : parameters)
        if (child.getProperty (SharedIds::paramId).toString() == parameterId && child.hasProperty (SharedIds::paramId))
            return child;

    juce::ValueTree created (parameterType);
    created.setProperty (SharedIds::paramId, parameterId, nullptr);
    parameters.appendChild (created, nullptr);
    return created;
}
} // namespace

void ParameterManager::removeModuleParameterMappings (FxModuleProcessor& module)
{
    auto& processor = module.getAudioProcessor();

    // Every ranged parameter of the module loses its macro, slot and mapping properties, then the
    // module editor's overlays are refreshed.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            removeParameterMappings (ranged, &processor);

    refreshModuleEditorMappingOverlays (module);
}

void ParameterManager::writeParameterMappingState (juce::ValueTree& target, juce::AudioProcessor* processor) const
{
    if (!target.isValid())
        return;

    // Reuses the PARAMS child, or appends a new one.
    auto parameters = target.getChildWithName (parametersType);

    if (!parameters.isValid())
    {
        parameters = juce::ValueTree (parametersType);
        target.appendChild (parameters, nullptr);
    }

    // With a null processor the list is empty: no slot or assignment is written, only the macro
    // names.
    const auto processorParameters =
        processor != nullptr ? processor->getParameters() : juce::Array<juce::AudioProcessorParameter*>();

    if (!processorParameters.isEmpty())
    {
        // Each slot mapped to one of this processor's parameters stores the slot's id on that
        // parameter's node.
        for (auto* slot : automationSlots)
        {
            auto* mapped = slot != nullptr ? slot->getMappedParameter() : nullptr;

            if (mapped == nullptr || !processorParameters.contains (mapped))
                continue;

            findOrAppendParameterNode (parameters, mapped->getParameterID())
                .setProperty (RackIds::mappedParameter, slot->getParameterID(), nullptr);
        }
    }

    for (auto* macro : macros)
    {
        // Every macro's name is written as a property of PARAMS itself, for example macroName_0,
        // whatever the processor.
        parameters.setProperty ("macroName_" + juce::String (macro->getIndex()), macro->getName (255), nullptr);

        // Assignments to this processor's parameters write the macro id and the assignment's own
        // state onto the target's node.
        for (auto* assignment : macro->getAssignments())
        {
            auto* assigned = assignment->getTarget();

            if (assigned == nullptr || !processorParameters.contains (assigned))
                continue;

            auto node = findOrAppendParameterNode (parameters, assigned->getParameterID());
            node.setProperty (RackIds::macroParameter, macro->getParameterID(), nullptr);
            assignment->writeToTree (node);
        }
    }
}
} // namespace Tessavon::FxRack
