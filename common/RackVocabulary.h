/*
 * Declares the identifiers under which the rack's saved tree, its nodes and the macro panel state
 * are stored, plus three names used across several trees. Each one is an inline const
 * juce::Identifier, so every file that includes this header shares a single object per name.
 */
#pragma once

#include <juce_core/juce_core.h>

// Names of the rack's saved tree and of the macro panel state.
namespace Tessavon::RackIds
{
// Rack tree
inline const juce::Identifier fxRack{"FxRack"};
inline const juce::Identifier rackNode{"RackNode"};
inline const juce::Identifier macroSettings{"MacroSettings"};
inline const juce::Identifier parameterManager{"ParameterManager"};
inline const juce::Identifier fxNodes{"FxNodes"};
inline const juce::Identifier fxNode{"FxNode"};
inline const juce::Identifier fxNodeType{"FxNodeType"};
inline const juce::Identifier connectionFlow{"ConnectionFlow"};
inline const juce::Identifier fxNodeParams{"FxNodeParams"};
inline const juce::Identifier nonModuleParams{"NonModuleParams"};
inline const juce::Identifier nodeEnabled{"NodeEnabled"};
inline const juce::Identifier nodeMix{"NodeMix"};
inline const juce::Identifier processingAtZeroMixDisabled{"ProcessingAtZeroMixDisabled"};
inline const juce::Identifier nodeName{"NodeName"};
inline const juce::Identifier inputGain{"InputGain"};
inline const juce::Identifier outputGain{"OutputGain"};
// The strings mix naming styles ("FxRack", "rackProcessorSaveTree", "uuid"). Each string is the
// exact name that is written and then matched, so changing a spelling changes which stored entries
// are found.
inline const juce::Identifier rackProcessorSaveTree{"rackProcessorSaveTree"};
inline const juce::Identifier zibboProperties{"ZibboProperties"};
inline const juce::Identifier currentlySelectedPreset{"currentlySelectedPreset"};
inline const juce::Identifier currentlySelectedPresetModified{"currentlySelectedPresetModified"};
inline const juce::Identifier oversampling{"oversampling"};
inline const juce::Identifier usesOversampling{"usesOversampling"};
inline const juce::Identifier mappedToMacro{"mappedToMacro"};
inline const juce::Identifier assignedParameterState{"assignedParameterState"};
inline const juce::Identifier productProperties{"ProductProperties"};
inline const juce::Identifier newProduct{"newProduct"};
inline const juce::Identifier canvasState{"CanvasState"};
inline const juce::Identifier inOutGainManager{"InOutGainManager"};
inline const juce::Identifier gainReductionParameterManager{"GainReductionParameterManager"};
inline const juce::Identifier excludedFromAggregation{"excludedFromAggregation"};
inline const juce::Identifier module{"module"};
inline const juce::Identifier uuid{"uuid"};
// These two names are spelled in upper case ("PARAMS", "PARAM"). Identifiers compare by exact
// string, so "Params" would not match.
inline const juce::Identifier params{"PARAMS"};
inline const juce::Identifier param{"PARAM"};

// Module parameter assignment
inline const juce::Identifier mappedParameter{"mappedParameter"};
inline const juce::Identifier macroParameter{"macroParameter"};

// Macro panel state
inline const juce::Identifier uiState{"UIState"};
inline const juce::Identifier expandedView{"ExpandedView"};
inline const juce::Identifier currentPage{"CurrentPage"};
inline const juce::Identifier assignmentEditorOpen{"AssignmentEditorOpen"};
inline const juce::Identifier controllerEditorOpen{"ControllerEditorOpen"};
} // namespace Tessavon::RackIds

// Names read across the plug-in's trees.
namespace Tessavon::SharedIds
{
// These are generic names. Any juce::Identifier built from the same string compares equal to them,
// wherever it is declared.
inline const juce::Identifier property{"property"};
inline const juce::Identifier value{"value"};
inline const juce::Identifier paramId{"paramId"};
} // namespace Tessavon::SharedIds
