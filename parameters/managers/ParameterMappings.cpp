/*
 * Keeps the mapping marks and controls of module editors in step with macro assignments and
 * automation mappings. The public functions reach an editor through its processor, find the
 * element whose parameter ID matches, and set or clear that element's automation or macro mark and
 * overlay. For enable parameters they also update the editor's single enable indicator.
 * applyMacroAssignment records an assignment, then pushes the macro's current value into the
 * parameter and, for module parameters, into the editor's control. When the processor is not a
 * module, or has no editor marks, none of the editor updates happen.
 */
#include "parameters/managers/ParameterMappings.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"
#include "parameters/MappableNonModuleParameterBase.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Returns null both for processors that are not an FxModuleProcessor and for modules that report
// no marks.
ModuleEditorMarks* findEditor (juce::AudioProcessor* processor)
{
    auto* node = dynamic_cast<FxModuleProcessor*> (processor);
    return node != nullptr ? node->getEditorMarks() : nullptr;
}

void showOnEnableIndicator (ModuleEditorMarks& editor, int index, bool isMacro)
{
    // Returning early avoids a repaint when nothing changed. isMacro tells a macro index from an
    // automation slot with the same number. An index of -1 hides the indicator.
    if (editor.enableIndicatorIndex == index && editor.enableIndicatorIsMacro == isMacro)
        return;

    editor.enableIndicatorIndex = index;
    editor.enableIndicatorIsMacro = isMacro;
    editor.enableIndicatorVisible = index >= 0;
    editor.repaintEnableIndicator();
}

/** Clears the automation mark, then the macro mark, each followed by its overlay update; an
    overlay put aside for a drop target goes before each. */
void clearMarks (ModuleEditorMarks::Element& element)
{
    element.mappedToAutomation = false;
    element.automationSlot = -1;
    element.discardSavedOverlay();
    element.updateAutomationOverlay();

    element.assignedToMacro = false;
    element.macroIndex = -1;
    element.discardSavedOverlay();
    element.updateMacroOverlay();
}
} // namespace

bool isModuleEnableParameterId (const juce::String& parameterId)
{
    // Any ID whose last segment is "enabled", such as "filter/enabled", counts as an enable
    // parameter.
    return parameterId == "device/enabled" || parameterId.endsWith ("/enabled");
}

void findModuleUiParameterEntry (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                 const std::function<void (ModuleEditorMarks::Element&)>& action)
{
    // A null parameter or an empty action ends the call before any editor lookup.
    auto* editor = parameter != nullptr && action != nullptr ? findEditor (processor) : nullptr;

    if (editor == nullptr)
        return;

    const auto parameterId = parameter->getParameterID();

    for (int i = 0; i < editor->getNumElements(); ++i)
    {
        // Only the first element with a matching ID receives the action.
        if (auto* element = editor->getElement (i); element != nullptr && element->getParameterId() == parameterId)
        {
            action (*element);
            return;
        }
    }
}

void applyToModuleEnableIndicator (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                   const std::function<void (ModuleEditorMarks&)>& action)
{
    // Only enable parameters reach the indicator; every other parameter leaves it untouched.
    if (parameter == nullptr || action == nullptr || !isModuleEnableParameterId (parameter->getParameterID()))
        return;

    if (auto* editor = findEditor (processor))
        action (*editor);
}

void clearModuleParameterMappingProperties (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor)
{
    findModuleUiParameterEntry (parameter, processor,
                                [] (ModuleEditorMarks::Element& element) { clearMarks (element); });

    // Hides the indicator by passing index -1.
    applyToModuleEnableIndicator (parameter, processor,
                                  [] (ModuleEditorMarks& editor) { showOnEnableIndicator (editor, -1, true); });
}

// Clears the marks of every element but applies no mappings, so any marks that should remain have
// to be set again afterwards.
void refreshModuleEditorMappingOverlays (FxModuleProcessor& module)
{
    auto* editor = module.getEditorMarks();

    if (editor == nullptr)
        return;

    for (int i = 0; i < editor->getNumElements(); ++i)
        if (auto* element = editor->getElement (i))
            clearMarks (*element);
}

void setModuleParameterAssignedToMacro (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                        int macroIndex)
{
    findModuleUiParameterEntry (parameter, processor,
                                [macroIndex] (ModuleEditorMarks::Element& element)
                                {
                                    // Unlike clearMarks, setting a mark keeps any saved overlay.
                                    element.assignedToMacro = true;
                                    element.macroIndex = macroIndex;
                                    element.updateMacroOverlay();
                                });

    applyToModuleEnableIndicator (parameter, processor,
                                  [macroIndex] (ModuleEditorMarks& editor)
                                  { showOnEnableIndicator (editor, macroIndex, true); });
}

void setModuleParameterMappedToAutomation (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor,
                                           int slotIndex)
{
    findModuleUiParameterEntry (parameter, processor,
                                [slotIndex] (ModuleEditorMarks::Element& element)
                                {
                                    element.mappedToAutomation = true;
                                    element.automationSlot = slotIndex;
                                    element.updateAutomationOverlay();
                                });

    applyToModuleEnableIndicator (parameter, processor,
                                  [slotIndex] (ModuleEditorMarks& editor)
                                  { showOnEnableIndicator (editor, slotIndex, false); });
}

void syncCppModuleUiParameterValue (juce::RangedAudioParameter* parameter, juce::AudioProcessor* processor)
{
    if (parameter == nullptr)
        return;

    // The value is normalised, so the controls below map it from 0..1.
    const auto value = parameter->getValue();

    findModuleUiParameterEntry (
        parameter, processor,
        [value] (ModuleEditorMarks::Element& element)
        {
            if (auto* slider = element.getSlider())
            {
                // The value is clamped to 0..1 and converted back to the slider's own range. The
                // synchronous notification runs the slider's listeners before the label is
                // refreshed.
                slider->setValue (slider->proportionOfLengthToValue (juce::jlimit (0.0, 1.0, (double) value)),
                                  juce::sendNotificationSync);
                element.refreshLabel();
            }
            else if (auto* button = element.getButton())
            {
                // A button is on above one half, so 0.5 shows off and 0.51 shows on.
                button->setToggleState (value > 0.5f, juce::sendNotificationSync);
            }
            else if (auto* box = element.getComboBox())
            {
                // With 4 items, a value of 0.4 gives roundToInt(1.2) = 1. An empty box counts as
                // one item, so the index works out to 0.
                const auto numItems = juce::jmax (1, box->getNumItems());
                const auto item = juce::roundToInt (value * (float) (numItems - 1));
                box->setSelectedItemIndex (juce::jlimit (0, numItems - 1, item), juce::sendNotificationSync);
            }

            element.setValue (value);

            if (auto* component = element.getComponent())
                component->repaint();

            // The callbacks are copied so that a callback which changes the list cannot disturb
            // the loop.
            const auto callbacks = element.refreshCallbacks;

            for (const auto& callback : callbacks)
                if (callback)
                    callback();
        });
}

void applyCurrentMacroValue (MacroParameter* macro, juce::RangedAudioParameter* parameter)
{
    auto* assignment = macro != nullptr ? macro->getAssignment (parameter) : nullptr;

    if (assignment == nullptr)
        return;

    const auto value = macro->getValue();
    // A NaN value becomes 0, and any other value is clamped to 0..1.
    const auto limited = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);

    // List and button macros pass their type so the assignment can pick a discrete value. Every
    // other type maps the value through the macro's own range.
    if (macro->getType() == MacroParameter::list || macro->getType() == MacroParameter::button)
        assignment->applyListValue (limited, macro->getType());
    else
        assignment->applyMacroValue (macro->getNormalisableRange(), limited);
}

void applyMacroAssignment (MacroParameter* macro, juce::RangedAudioParameter* parameter,
                           juce::AudioProcessor* processor)
{
    if (macro == nullptr || parameter == nullptr)
        return;

    // Parameters outside modules have no editor element; they store the macro index themselves and
    // notify their own listeners.
    if (auto* mappable = dynamic_cast<MappableNonModuleParameterBase*> (parameter))
    {
        mappable->setMacroIndex (macro->getIndex());
        mappable->notifyMappingListeners();
        applyCurrentMacroValue (macro, parameter);
        return;
    }

    // The mark is set first, then the value is applied, then the UI is synced, so the control
    // shows the value the macro has just written.
    setModuleParameterAssignedToMacro (parameter, processor, macro->getIndex());
    applyCurrentMacroValue (macro, parameter);
    syncCppModuleUiParameterValue (parameter, processor);
}
} // namespace Tessavon::FxRack
