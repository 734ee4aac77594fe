#pragma once

#include "parameters/ModuleEditorMarks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Tessavon
{
class MacroParameter;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** Helpers that show a parameter's mapping in the open editor of its module, push a macro's value
    onto a newly assigned parameter and apply a restored assignment. `processor` is the processor
    that owns the parameter and may be null; nothing reaches an editor unless the processor is a
    module node with an open editor. Message thread only. */

/** True for "device/enabled" and any id ending in "/enabled". */
bool isModuleEnableParameterId (const juce::String& parameterId);

/** Runs the action on the editor element of the parameter, the first whose id matches. */
void findModuleUiParameterEntry (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                 const std::function<void (ModuleEditorMarks::Element&)>& action);

/** Runs the action on the module's editor when the parameter is the module's enable parameter. */
void applyToModuleEnableIndicator (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                   const std::function<void (ModuleEditorMarks&)>& action);

/** Removes the automation mark, then the macro mark, of the parameter from its module's editor,
    deleting an overlay put aside for a drop target before each overlay update. */
void clearModuleParameterMappingProperties (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor);

/** Clears the automation and macro marks of every element of the module's open editor and
    rebuilds their overlays, as clearModuleParameterMappingProperties does for one; nothing while
    no editor is open. */
void refreshModuleEditorMappingOverlays (FxModuleProcessor& module);

/** Shows the parameter as assigned to the macro with that index. */
void setModuleParameterAssignedToMacro (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                        int macroIndex);

/** Shows the parameter as mapped to that host automation slot. */
void setModuleParameterMappedToAutomation (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                           int slotIndex);

/** Sets the editor's widget for the parameter to the parameter's value, telling the widget's
    listeners at once, then hands the value to the element and runs its update callbacks. */
void syncCppModuleUiParameterValue (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor);

/** Marks a restored assignment of the parameter to the macro and applies the macro's value. */
void applyMacroAssignment (MacroParameter* macro, juce::RangedAudioParameter* parameter,
                           juce::AudioProcessor* processor);

/** Pushes the macro's value, limited to 0 ... 1, through its assignment of the parameter. */
void applyCurrentMacroValue (MacroParameter* macro, juce::RangedAudioParameter* parameter);
} // namespace Tessavon::FxRack
