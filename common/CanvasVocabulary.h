/*
 * Gathers in one header the identifiers and fixed texts that the canvas editor's state and item
 * code share. CanvasIds holds property and state names, its nested ItemTypes namespace holds the
 * type names of items, and CanvasTexts holds plain texts, font names and the lists of state-image
 * names. Each is a C++17 inline variable, so every translation unit that includes the header sees
 * the same single object. The quoted texts, not the C++ names, are what a tree carries and is
 * matched against. Renaming a C++ name is harmless, but changing a text stops it matching any tree
 * made with the old one.
 */
#pragma once

#include <juce_core/juce_core.h>

// Names of the canvas editor state and of its items.
namespace Tessavon::CanvasIds
{
// Canvas state
inline const juce::Identifier canvasState{"CanvasState"};
// Lowercase "state" and "CanvasState" above are different names, because Identifier text is
// compared exactly, case included.
inline const juce::Identifier state{"state"};
inline const juce::Identifier revealedProperties{"RevealedProperties"};
inline const juce::Identifier assets{"Assets"};
inline const juce::Identifier zippedAssets{"ZippedAssets"};
inline const juce::Identifier presentationMode{"presentationMode"};
// The C++ name differs from its text "final"; a tree carries only the text, so search for that
// when tracing where it is read.
inline const juce::Identifier isFinal{"final"};
inline const juce::Identifier locked{"locked"};
inline const juce::Identifier itemGroupIdentifier{"itemGroupIdentifier"};
inline const juce::Identifier defaultPluginScale{"defaultPluginScale"};
inline const juce::Identifier minSize{"minSize"};
inline const juce::Identifier maxSize{"maxSize"};
// The text is "Uuid" with only the first letter capitalised; any other casing will not match it.
inline const juce::Identifier uuid{"Uuid"};

// Preset menu and alert template
inline const juce::Identifier presetMenuPaddingTop{"PresetMenuPaddingTop"};
// The names in this group use capitalised words with no separator, the form most names in this
// header take; textColourOff is the one exception.
inline const juce::Identifier showLoadPresetWarning{"ShowLoadPresetWarning"};
inline const juce::Identifier alertBackgroundColour{"AlertBackgroundColour"};
inline const juce::Identifier alertBorderColour{"AlertBorderColour"};
inline const juce::Identifier alertBorderSize{"AlertBorderSize"};
inline const juce::Identifier alertTitleFont{"AlertTitleFont"};
inline const juce::Identifier alertTitleFontSize{"AlertTitleFontSize"};
inline const juce::Identifier alertMessageFont{"AlertMessageFont"};
inline const juce::Identifier alertMessageFontSize{"AlertMessageFontSize"};
inline const juce::Identifier alertButtonFont{"AlertButtonFont"};
inline const juce::Identifier alertButtonFontSize{"AlertButtonFontSize"};
inline const juce::Identifier alertWindowTemplateXml{"AlertWindowTemplateXml"};
inline const juce::Identifier presetAlertRoot{"PresetAlertRoot"};
inline const juce::Identifier presetAlertPreviewDialog{"PresetAlertPreviewDialog"};
inline const juce::Identifier alertWindowRole{"AlertWindowRole"};
inline const juce::Identifier alertWindowLayoutManaged{"AlertWindowLayoutManaged"};
inline const juce::Identifier alertWindowCanvasRoot{"AlertWindowCanvasRoot"};
inline const juce::Identifier alertWindowRoot{"AlertWindowRoot"};
inline const juce::Identifier alertWindowWarningIcon{"AlertWindowWarningIcon"};
inline const juce::Identifier alertWindowTitle{"AlertWindowTitle"};
inline const juce::Identifier alertWindowMessage{"AlertWindowMessage"};
inline const juce::Identifier alertWindowPrimaryButton{"AlertWindowPrimaryButton"};
inline const juce::Identifier alertWindowSecondaryButton{"AlertWindowSecondaryButton"};
inline const juce::Identifier alertWindowTertiaryButton{"AlertWindowTertiaryButton"};
inline const juce::Identifier alertButtonBackgroundColourNormal{"AlertButtonBackgroundColourNormal"};
inline const juce::Identifier alertButtonBackgroundColourOver{"AlertButtonBackgroundColourOver"};
inline const juce::Identifier alertButtonBackgroundColourDown{"AlertButtonBackgroundColourDown"};
inline const juce::Identifier alertButtonBorderColourNormal{"AlertButtonBorderColourNormal"};
inline const juce::Identifier alertButtonBorderColourOver{"AlertButtonBorderColourOver"};
inline const juce::Identifier alertButtonBorderColourDown{"AlertButtonBorderColourDown"};
inline const juce::Identifier alertButtonTextColourNormal{"AlertButtonTextColourNormal"};
inline const juce::Identifier alertButtonTextColourOver{"AlertButtonTextColourOver"};
inline const juce::Identifier alertButtonTextColourDown{"AlertButtonTextColourDown"};
// Unlike its neighbours, this text is lowercase with hyphens. It is also a different identifier
// from TextColour below, so both spellings must be kept exactly as written to keep matching.
inline const juce::Identifier textColourOff{"text-colour-off"};
inline const juce::Identifier presetMenuOpacity{"PresetMenuOpacity"};
inline const juce::Identifier presetBrowserTop{"PresetBrowserTop"};

// Text and colour
inline const juce::Identifier font{"Font"};
inline const juce::Identifier fontSize{"FontSize"};
inline const juce::Identifier textColour{"TextColour"};
inline const juce::Identifier backgroundColour{"BackgroundColour"};
inline const juce::Identifier outlineColour{"OutlineColour"};
// Lowercase "text" here and ItemTypes::text ("Text") below are distinct identifiers, told apart in
// code only by the namespace they are reached through.
inline const juce::Identifier text{"text"};
inline const juce::Identifier justification{"justification"};
inline const juce::Identifier allCaps{"allCaps"};
inline const juce::Identifier drawText{"DrawText"};

// Buttons
inline const juce::Identifier property{"property"};
inline const juce::Identifier listButtonItemIndex{"ListButtonItemIndex"};

// Images and the tooltip bar
inline const juce::Identifier numAssets{"NumAssets"};
// Unlike its neighbours, this is a juce::String, not an Identifier. It is not entered in JUCE's
// pool of names, so comparing it compares characters rather than pooled pointers.
inline const juce::String mappedAssetPrefix{"Asset_"};
inline const juce::Identifier selectedItems{"SelectedItems"};

// Links, manual, filmstrips
inline const juce::Identifier manual{"Manual"};
inline const juce::Identifier url{"Url"};
inline const juce::Identifier showUrlText{"ShowUrlText"};
inline const juce::Identifier useFilmstrips{"UseFilmstrips"};
inline const juce::Identifier filmstrip{"Filmstrip"};
inline const juce::Identifier numImagesInFilmstrip{"NumImagesInFilmstrip"};
inline const juce::Identifier flipFilmstrip{"FlipFilmstrip"};
inline const juce::Identifier mapParameterToMappableImage{"MapParameterToMappableImage"};

// Sliders
inline const juce::Identifier startAngle{"StartAngle"};
inline const juce::Identifier endAngle{"EndAngle"};
inline const juce::Identifier dragSensitivity{"DragSensitivity"};
inline const juce::Identifier fillType{"FillType"};
inline const juce::Identifier fillValue{"FillValue"};
// The text holds a space, breaking the one-word form of the names around it, and must be matched
// with that space.
inline const juce::Identifier fillColour{"Fill Colour"};

// Enabling and visibility by parameter
inline const juce::Identifier setEnableCtrlParamId{"SetEnableCtrlParamId"};
// SetEnableCtrlParamId and EnableCtrlParam differ only in their leading words, and each is its own
// identifier.
inline const juce::Identifier enableCtrlParam{"EnableCtrlParam"};
inline const juce::Identifier visibleSettings{"VisibleSettings"};
inline const juce::Identifier visibilityThreshold{"VisibilityThreshold"};
inline const juce::Identifier visibilityComparison{"VisibilityComparison"};
inline const juce::Identifier guiItemAvailableStates{"GuiItemAvailableStates"};
inline const juce::Identifier guiItemState{"GuiItemState"};

// Plot sources of the rack
inline const juce::Identifier rackInputSource{"RackInputSource"};
inline const juce::Identifier rackOutputSource{"RackOutputSource"};
inline const juce::Identifier rackSidechainSource{"RackSidechainSource"};
inline const juce::Identifier aggregateGainReductionSource{"AggregateGainReductionSource"};

// Item groups
inline const juce::Identifier connectedValue{"ConnectedValue"};
inline const juce::Identifier createdByValue{"CreatedByValue"};

// Oscilloscope settings
inline const juce::Identifier input2{"Input2"};
inline const juce::Identifier inputColour{"InputColour"};
inline const juce::Identifier inputColour2{"InputColour2"};
inline const juce::Identifier drawZeroLine{"DrawZeroLine"};
inline const juce::Identifier drawZeroLine2{"DrawZeroLine2"};
inline const juce::Identifier drawZeroCrossings{"DrawZeroCrossings"};
inline const juce::Identifier drawZeroCrossings2{"DrawZeroCrossings2"};
inline const juce::Identifier lineStrength{"LineStrength"};
inline const juce::Identifier lineStrength2{"LineStrength2"};
inline const juce::Identifier displayMode{"DisplayMode"};
inline const juce::Identifier revealDisplayMode{"RevealDisplayMode"};
inline const juce::Identifier syncToBpm{"SyncToBpm"};
inline const juce::Identifier timeSignature{"TimeSignature"};
inline const juce::Identifier revealTimeSignature{"RevealTimeSignature"};
inline const juce::Identifier displayTime{"DisplayTime"};
inline const juce::Identifier ampRampLength{"AmpRampLength"};
inline const juce::Identifier oversampling{"Oversampling"};
inline const juce::Identifier splitLineStereo{"SplitLineStereo"};
inline const juce::Identifier absoluteWaveform{"AbsoluteWaveform"};
inline const juce::Identifier revealAbsoluteWaveform{"RevealAbsoluteWaveform"};
inline const juce::Identifier backgroundAsset{"BackgroundAsset"};
inline const juce::Identifier maskAsset{"MaskAsset"};
inline const juce::Identifier shineAsset{"ShineAsset"};
inline const juce::Identifier fallbackAsset{"FallbackAsset"};

/** The type names of the canvas items. */
namespace ItemTypes
{
// Item types are Identifiers like the property names above, so the same exact, case-sensitive
// matching applies; text below shares a stem with a property name but is a separate identifier.
inline const juce::Identifier slider{"Slider"};
inline const juce::Identifier button{"Button"};
inline const juce::Identifier alertButton{"AlertButton"};
inline const juce::Identifier listButton{"ListButton"};
inline const juce::Identifier cycleListButton{"CycleListButton"};
inline const juce::Identifier sliderListButton{"SliderListButton"};
inline const juce::Identifier sliderListSlider{"SliderListSlider"};
inline const juce::Identifier list{"List"};
inline const juce::Identifier valueBox{"ValueBox"};
inline const juce::Identifier text{"Text"};
inline const juce::Identifier meterValueBoxDisplay{"MeterValueBoxDisplay"};
inline const juce::Identifier nameLabel{"NameLabel"};
inline const juce::Identifier toolTipBar{"ToolTipBar"};
inline const juce::Identifier meter{"Meter"};
inline const juce::Identifier gainReductionMeter{"GainReductionMeter"};
inline const juce::Identifier image{"Image"};
inline const juce::Identifier manualButton{"ManualButton"};
inline const juce::Identifier tessavonUrlButton{"TessavonUrlButton"};
inline const juce::Identifier bypassButton{"BypassButton"};
inline const juce::Identifier presetMenu{"PresetMenu"};
inline const juce::Identifier mappableImage{"MappableImage"};
inline const juce::Identifier impulseResponseLoader{"ImpulseResponseLoader"};
inline const juce::Identifier oscilloscope{"Oscilloscope"};
// PresetMenuV2 and PresetMenu are separate types, and nothing in this header maps one to the
// other.
inline const juce::Identifier presetMenuV2{"PresetMenuV2"};
inline const juce::Identifier presetMenuSave{"PresetMenuSave"};
inline const juce::Identifier presetMenuManage{"PresetMenuManage"};
inline const juce::Identifier presetMenuNext{"PresetMenuNext"};
inline const juce::Identifier presetMenuPrevious{"PresetMenuPrevious"};
inline const juce::Identifier inOutGainLinkButton{"InOutGainLinkButton"};
inline const juce::Identifier guiButtonComponent{"GuiButtonComponent"};
} // namespace ItemTypes
} // namespace Tessavon::CanvasIds

namespace Tessavon::CanvasTexts
{
// These are plain juce::String texts, not Identifiers, so comparing one walks its characters.
inline const juce::String copyLook{"copyLook"};
inline const juce::String lessThan{"Less than"};
inline const juce::String greaterThan{"Greater than"};
inline const juce::String equals{"Equals"};
// Double underscores on both sides set this text apart from the capitalised names elsewhere in the
// header; it must stay exactly as written to match any text made with it.
inline const juce::String valueTreePathIdentifier{"__value_tree_path_identifier__"};
inline const juce::String parameterTypeMismatch{"Parameter type mismatch"};
inline const juce::String parameterMissing{"Parameter missing"};
inline const juce::String itemMissing{"Item missing"};
inline const juce::String outOfRange{"Out of range"};
inline const juce::String overwritePreset{"Overwrite Preset"};
inline const juce::String loadPreset{"Load Preset"};
inline const juce::String assetsLinear{"Assets Linear"};
inline const juce::String assetsRotary{"Assets Rotary"};
// Each font name has the form Name_ttf with no dot, and a lookup by one of these matches only that
// exact text.
inline const juce::String robotoMediumTtf{"RobotoMedium_ttf"};
inline const juce::String robotoLightTtf{"RobotoLight_ttf"};
inline const juce::String robotoRegularTtf{"RobotoRegular_ttf"};
inline const juce::String robotoItalicTtf{"RobotoItalic_ttf"};
inline const juce::String robotoBoldTtf{"RobotoBold_ttf"};
inline const juce::String robotoThinTtf{"RobotoThin_ttf"};
inline const juce::String robotoBlackTtf{"RobotoBlack_ttf"};

/** Image names of a control's states, in order. */
const juce::StringArray& backgroundStates();
const juce::StringArray& handleStates();
const juce::StringArray& onStates();
const juce::StringArray& offStates();
const juce::StringArray& plainStates();
// This is the only list with a single entry, so any index above 0 is out of range for it.
const juce::StringArray& maskStates();
} // namespace Tessavon::CanvasTexts
