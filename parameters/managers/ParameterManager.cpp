#include "parameters/managers/ParameterManager.h"

#include "parameters/MappableNonModuleParameterBase.h"
#include "parameters/managers/ParameterMappingPopupLookAndFeel.h"
#include "parameters/managers/ParameterMappings.h"

#include <algorithm>

namespace Tessavon::FxRack
{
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

    mappingPopupLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030509));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb2a8a8));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff665a5a));
    mappingPopupLookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe5e1e1));

    for (int n = 0; n < numMacros; ++n)
    {
        auto macro = std::make_unique<MacroParameter> (front, rack, n, juce::ParameterID{getMacroParameterId (n), 1});
        macro->addTypeListener (this);
        macros.add (macro.get());
        ownedMacros.push_back (std::move (macro));
    }

    // The front loads the embedded rack before this runs, so that load marks nothing.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && !messageManager->hasStopMessageBeenSent())
        juce::MessageManager::callAsync (
            [weakThis = juce::WeakReference<ParameterManager> (this)]
            {
                if (auto* self = weakThis.get())
                    self->linkRackPresets();
            });
}

ParameterManager::~ParameterManager()
{
    for (auto* macro : macros)
        macro->removeTypeListener (this);

    for (auto* macro : macros)
        macro->removeAllAssignedParameters();

    if (auto* presets = rackPresets.getComponent())
        presets->removeListener (this);

    masterReference.clear();
    cancelPendingUpdate();
    mappingPopupLookAndFeel.reset();
}

juce::LookAndFeel_V4& ParameterManager::getMappingPopupLookAndFeel() noexcept
{
    return *mappingPopupLookAndFeel;
}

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

void ParameterManager::deleteMacro (MacroParameter* macro)
{
    if (macro == nullptr || !macros.contains (macro))
        return;

    macros.removeAllInstancesOf (macro);
    macro->removeTypeListener (this);
    handOverMacro (macro).reset();
}

//==============================================================================
void ParameterManager::linkRackPresets()
{
    rackPresets = rack.getRackPresets();
    rackPresetsLinked = true;

    if (auto* presets = rackPresets.getComponent())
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
    auto* presets = rackPresetsLinked.load() ? rackPresets.getComponent() : nullptr;
    const auto frontBusy = rack.isFrontRestoringState() || rack.isFrontPreparing();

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

    for (auto* slot : automationSlots)
        if (slot != nullptr && slot->getMappedParameter() == parameter)
            slot->detachFromMappedParameter();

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
} // namespace Tessavon::FxRack
