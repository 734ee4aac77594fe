#pragma once

#include "canvas/state/CanvasState.h"
#include "modules/host/node/RackContext.h"
#include "parameters/MacroParameter.h"
#include "parameters/MacroParametersUiState.h"
#include "parameters/MacroRackContext.h"
#include "parameters/MappableParameter.h"
#include "parameters/RealtimeReadGate.h"
#include "presets/Presets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ParameterMappingPopupLookAndFeel;

/** "MacroParameter_" followed by the index with at least two digits. */
juce::String getMacroParameterId (int index);

/** The rack's host-parameter manager: makes and lists the 64 macros, owns the rack's design
    state, the macro panel's view state and the look of the parameter-mapping pop-up menu, keeps
    the list of host automation slots (always empty here) and marks the rack's own preset
    modified when a macro's settings change.

    The macros belong to the manager until the rack hands them to a processor or drops them at
    its first restore; afterwards the list holds only the macros that remain.

    Threads: message thread, except the type-listener callbacks, which may come on the thread that
    changed a macro: they read the rack's flags and the linked preset manager and post the rest. */
class ParameterManager : public MacroParameter::TypeListener,
                         private juce::AsyncUpdater,
                         private ZibPresetMenu::Presets::Listener
{
public:
    static constexpr int numMacros = 64;

    /** Makes the macros and posts the link to the rack's preset manager. */
    ParameterManager (juce::AudioProcessor& processorFront, MacroRackContext& rack);
    ~ParameterManager() override;

    /** The macros as they stand now, in index order. */
    const juce::Array<MacroParameter*>& getMacros() const noexcept { return macros; }

    /** Hands a listed macro to its new owner (a processor it is added to); it stays listed. Null
        when the manager does not own it. */
    std::unique_ptr<MacroParameter> handOverMacro (MacroParameter* macro);

    /** Takes a macro off the list and deletes it when the manager still owns it. */
    void deleteMacro (MacroParameter* macro);

    Pellomir::CanvasState& getCanvasState() noexcept { return canvasState; }
    MacroParametersUi::State& getUiState() noexcept { return uiState; }
    juce::LookAndFeel_V4& getMappingPopupLookAndFeel() noexcept;
    const juce::Array<MappableParameter*>& getAutomationSlots() const noexcept { return automationSlots; }

    /** Removes every macro assignment and automation mapping of the parameter and clears its marks. */
    void removeParameterMappings (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor);

    /** Restores the macros and what they drive from a rack tree, once the rack has rebuilt its
        rows from it: clears every assignment and mapping mark, reads each macro's settings (a
        macro node without a name takes it from the first row's "macroName_" properties; the nodes
        the tree lacks are added to it), assigns the row and module parameters that the tree
        records, runs the after-mapping step, and at the first restore only hands the macros in
        use to the plug-in front and destroys the others. The design goes back to the default
        unless an editor shows it. Message thread. */
    void restoreState (const juce::ValueTree& tree, RackContext& moduleRack, const std::function<void()>& afterMapping);

    /** True once the first restore has handed the macros in use to the plug-in front. */
    bool areHostParametersRegistered() const noexcept { return hostParametersRegistered.load(); }

    /** Removes the mappings of every parameter of the module, then clears and rebuilds the
        mapping marks of its open editor. */
    void removeModuleParameterMappings (FxModuleProcessor& module);

    /** Writes the mapping state of the processor's parameters into the target's "PARAMS" (reused,
        or appended): each macro's name as "macroName_" and its number, and for every parameter
        mapped to an automation slot or assigned to a macro a "PARAM" found by "paramId" (or
        appended) carrying "mappedParameter", or "macroParameter" and the assignment's
        properties. The slot or macro written last wins. */
    void writeParameterMappingState (juce::ValueTree& target, juce::AudioProcessor* processor) const;

    /** True when a macro of the list as it stands has an assignment of the parameter. Reads the
        list's and the macros' snapshots, so safe on any thread. */
    bool isDrivenByMacro (const juce::AudioProcessorParameter* parameter) const;

    /** Set while the manager restores a rack's mappings. Any thread may read it. */
    bool isRestoringState() const noexcept { return restoring.load(); }
    void setRestoringState (bool isRestoring) noexcept { restoring = isRestoring; }

    //==============================================================================
    void macroTypeChanged (MacroParameter* macro, int newType) override;
    void macroSettingsChanged (MacroParameter* macro) override;
    void macroAssignmentsChanged (MacroParameter* macro) override;
    void macroNamesChanged (MacroParameter* macro) override;

private:
    void handleAsyncUpdate() override {}
    void presetLoaded (const juce::File& file) override;
    void linkRackPresets();
    void markRackPresetModified();
    void clearAllMappings (RackContext& moduleRack);
    void restoreMacroSettings (juce::ValueTree& root);
    void restoreRowAssignments (const juce::ValueTree& rowTree, RackRowContext& row);
    MacroParameter* findMacro (const juce::var& parameterId) const;
    void registerHostParameters();
    void publishMacroList();

    juce::AudioProcessor& front;
    MacroRackContext& rack;
    juce::WeakReference<ZibPresetMenu::Presets> rackPresets;
    std::atomic<bool> rackPresetsLinked{false};
    juce::Array<MappableParameter*> automationSlots;
    juce::Array<MacroParameter*> macros;
    std::vector<std::unique_ptr<MacroParameter>> ownedMacros;
    std::atomic<bool> hostParametersRegistered{false};
    std::atomic<bool> restoring{false};

    // The macro list as other threads read it: replaced as a whole, freed once no reader sees it.
    using MacroList = std::vector<MacroParameter*>;
    std::shared_ptr<const MacroList> macroListOwner;
    std::atomic<const MacroList*> macroList{nullptr};
    mutable RealtimeReadGate macroListGate;

    Pellomir::CanvasState canvasState;
    MacroParametersUi::State uiState;
    std::unique_ptr<ParameterMappingPopupLookAndFeel> mappingPopupLookAndFeel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterManager)
    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};
} // namespace Tessavon::FxRack
