#pragma once

#include "moduleeditor/state/SavedStateUiComponent.h"
#include "modules/dsp/CppModuleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace Tessavon::FxRack
{
/** The saved-state tree of a module node ("ZibboParamTree"): its identity, the oversampling
    filter type, the values of its preset parameters and the module's custom states.

    Parameter records are matched on restore by their index, then their id, then their name, so
    that states survive parameters being added or renamed. Runs on the thread that saves or
    restores the node. */
class ModuleNodeState
{
public:
    using PresetTest = std::function<bool (const juce::String& parameterId)>;

    static const juce::Identifier rootType;
    static const juce::Identifier propertiesType;
    static const juce::Identifier parametersType;
    static const juce::Identifier parameterType;
    static const juce::Identifier customStateType;
    static const juce::Identifier sidechainInputType;
    static const juce::Identifier sendType;
    static const juce::Identifier savedUiPropertiesType;

    /** Whether a restore may take the tree: a valid "ZibboParamTree" within the caps of
        StateCaps (saved UI entries, children of each node). Any other tree restores nothing of
        the node, its module, side-chain selection and send included. */
    static bool isAccepted (const juce::ValueTree& root);

    /** The root with "uuid", "ZibboProperties" (with the filter type when given) and "PARAMS". */
    static juce::ValueTree write (const juce::Uuid& uuid, std::optional<int> filterType,
                                  const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                  const PresetTest& isPresetParameter);

    /** The identity stored in the tree; null when none. */
    static juce::Uuid readUuid (const juce::ValueTree& root);

    /** The filter type of "ZibboProperties", or of the legacy "oversampling" child when the
        properties carry none: 0 FIR equiripple, 1 polyphase IIR. */
    static std::optional<int> readFilterType (const juce::ValueTree& root);

    /** Reads a filter type from a string ("fir", "iir" and their long names, any case, blanks
        trimmed) or an integer (0 or 1). */
    static bool parseFilterType (const juce::ValueTree& holder, const juce::Identifier& name, int& result);

    /** Appends a "PARAM" with each entry's name and current value under "ZibboSavedUiProperties"
        of "ZibboProperties"; nothing without entries. */
    static void writeSavedUiValues (juce::ValueTree& root, const juce::OwnedArray<SavedStateUiComponent>& entries);

    /** Gives each saved value of the tree to the entry of its name, appending entries for new
        names. A "ZibboProperties" without "ZibboSavedUiProperties" gets an empty one. */
    static void readSavedUiValues (const juce::ValueTree& root, juce::OwnedArray<SavedStateUiComponent>& entries);

    /** Sets each matching parameter from its "PARAM" record with a change gesture. */
    static void applyParameters (const juce::ValueTree& root,
                                 const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                 const PresetTest& isPresetParameter);

    /** Appends the module's custom states; `stillRegistered` is asked before each call into it. */
    static void writeCustomStates (juce::ValueTree& root, const CppModuleProcessor& module,
                                   const std::function<bool()>& stillRegistered);

    /** Hands the tree's custom states to the module; empty ids and empty blocks are skipped. */
    static void readCustomStates (const juce::ValueTree& root, CppModuleProcessor& module,
                                  const std::function<bool()>& stillRegistered);
};
} // namespace Tessavon::FxRack
