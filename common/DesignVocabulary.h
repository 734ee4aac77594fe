/*
 * Gathers in one header the exact texts under which the editor design is stored and read:
 * juce::Identifier constants for tree node names, item type names and item property names, a side
 * cap, juce::String value texts grouped by the property that holds them, and a few other texts.
 * Each is a C++17 inline variable, so every file that includes the header shares one object per
 * constant instead of a copy of its own. Texts are compared exactly, so changing one leaves stored
 * designs that carry the old text unmatched by the new constant.
 */
#pragma once

#include <juce_core/juce_core.h>

// Names of the stored editor design: its tree nodes, item types and item properties.
namespace Tessavon::DesignIds
{
// Largest editor side, in pixels, that a stored design or editor size may ask for
inline constexpr int maxSide = 16384;

// Design tree nodes
inline const juce::Identifier magic{"magic"};
// Node names are capitalised, unlike "magic" above; juce::Identifier compares whole texts with
// case, so a node stored as "styles" would not match this one.
inline const juce::Identifier styles{"Styles"};
inline const juce::Identifier style{"Style"};
inline const juce::Identifier nodes{"Nodes"};
inline const juce::Identifier classes{"Classes"};
inline const juce::Identifier types{"Types"};
inline const juce::Identifier palettes{"Palettes"};
inline const juce::Identifier view{"View"};
inline const juce::Identifier properties{"Properties"};
inline const juce::Identifier editor{"Editor"};
inline const juce::Identifier itemGroup{"ItemGroup"};

// Item types of the design framework
inline const juce::Identifier slider{"Slider"};
inline const juce::Identifier toggleButton{"ToggleButton"};
inline const juce::Identifier comboBox{"ComboBox"};
inline const juce::Identifier meter{"Meter"};
inline const juce::Identifier plot{"Plot"};

// Item visibility and caption
inline const juce::Identifier shown{"shown"};
inline const juce::Identifier visibility{"visibility"};
// Property names mix hyphenated texts such as this one with camelCase ones such as "lookAndFeel",
// "customNodeName" and "paddingX"; each must be spelt exactly as here, since an Identifier made
// from any other spelling is a different identifier.
inline const juce::Identifier alphaWhenDisabled{"alpha-when-disabled"};
inline const juce::Identifier disappearing{"disappearing"};
inline const juce::Identifier caption{"caption"};
inline const juce::Identifier captionPlacement{"caption-placement"};
inline const juce::Identifier captionColor{"caption-color"};
inline const juce::Identifier captionSize{"caption-size"};

// Look, tooltip and accessibility
inline const juce::Identifier lookAndFeel{"lookAndFeel"};
inline const juce::Identifier tooltip{"tooltip"};
inline const juce::Identifier tooltipText{"tooltip-text"};
inline const juce::Identifier tooltipBackground{"tooltip-background"};
inline const juce::Identifier tooltipOutline{"tooltip-outline"};
inline const juce::Identifier accessibility{"accessibility"};
inline const juce::Identifier title{"title"};
inline const juce::Identifier description{"description"};
inline const juce::Identifier helpText{"help-text"};
inline const juce::Identifier focusOrder{"focus-order"};

// Binding and naming
inline const juce::Identifier parameter{"parameter"};
inline const juce::Identifier source{"source"};
inline const juce::Identifier name{"name"};
// Same text as DesignTexts::selected below, but this is an Identifier and that one a juce::String,
// so the two are distinct types and not interchangeable without conversion.
inline const juce::Identifier selected{"selected"};
inline const juce::Identifier id{"id"};
// Called itemClass because class is a C++ keyword; the stored text is still "class".
inline const juce::Identifier itemClass{"class"};
inline const juce::Identifier active{"active"};
inline const juce::Identifier customNodeName{"customNodeName"};

// Box and decoration
inline const juce::Identifier backgroundColor{"background-color"};
inline const juce::Identifier borderColor{"border-color"};
inline const juce::Identifier tabCaption{"tab-caption"};
inline const juce::Identifier tabColor{"tab-color"};
inline const juce::Identifier border{"border"};
inline const juce::Identifier margin{"margin"};
inline const juce::Identifier padding{"padding"};
inline const juce::Identifier paddingX{"paddingX"};
inline const juce::Identifier paddingY{"paddingY"};
inline const juce::Identifier radius{"radius"};
inline const juce::Identifier backgroundImage{"background-image"};
inline const juce::Identifier backgroundAlpha{"background-alpha"};
inline const juce::Identifier imagePlacement{"image-placement"};
inline const juce::Identifier backgroundGradient{"background-gradient"};

// Container layout
inline const juce::Identifier display{"display"};
inline const juce::Identifier repaintHz{"repaint-hz"};
inline const juce::Identifier tabHeight{"tab-height"};
inline const juce::Identifier tabSelected{"tab-selected"};
// The property "focus-container" has the same text as one of its own values,
// DesignValues::FocusContainer::focusContainer: this constant is the Identifier that names the
// property, that one a String the property may hold.
inline const juce::Identifier focusContainer{"focus-container"};
inline const juce::Identifier scrollMode{"scroll-mode"};
inline const juce::Identifier flexDirection{"flex-direction"};
inline const juce::Identifier flexWrap{"flex-wrap"};
inline const juce::Identifier flexGrow{"flex-grow"};
inline const juce::Identifier flexShrink{"flex-shrink"};
inline const juce::Identifier flexAlignContent{"flex-align-content"};
inline const juce::Identifier flexAlignItems{"flex-align-items"};
inline const juce::Identifier flexJustifyContent{"flex-justify-content"};
inline const juce::Identifier flexAlignSelf{"flex-align-self"};
inline const juce::Identifier flexOrder{"flex-order"};

// Size and position
inline const juce::Identifier media{"media"};
inline const juce::Identifier recursive{"recursive"};
inline const juce::Identifier minWidth{"min-width"};
inline const juce::Identifier maxWidth{"max-width"};
inline const juce::Identifier minHeight{"min-height"};
inline const juce::Identifier maxHeight{"max-height"};
inline const juce::Identifier width{"width"};
inline const juce::Identifier height{"height"};
inline const juce::Identifier posX{"pos-x"};
inline const juce::Identifier posY{"pos-y"};
inline const juce::Identifier posWidth{"pos-width"};
inline const juce::Identifier posHeight{"pos-height"};
inline const juce::Identifier resizable{"resizable"};
inline const juce::Identifier resizeCorner{"resize-corner"};
inline const juce::Identifier lastSize{"last-size"};

// Editing
inline const juce::Identifier editModeEnabled{"edit-mode-enabled"};
inline const juce::Identifier useSelectedItemIdInComboboxLambda{"use-selected-item-id-in-combobox-lambda"};
inline const juce::Identifier versionAdded{"version-added"};
} // namespace Tessavon::DesignIds

// Value texts of the design's properties, one namespace per property.
namespace Tessavon::DesignValues
{
// "display"
namespace Display
{
// Value texts are plain juce::String constants, not Identifiers, so they are matched as text
// against what a property holds.
inline const juce::String contents{"contents"};
inline const juce::String tabbed{"tabbed"};
inline const juce::String flexbox{"flexbox"};
} // namespace Display

// "focus-container"
namespace FocusContainer
{
inline const juce::String focusContainer{"focus-container"};
inline const juce::String focusKeyboardContainer{"focus-keyboard-container"};
} // namespace FocusContainer

// "scroll-mode"
namespace ScrollMode
{
inline const juce::String noScroll{"no-scroll"};
inline const juce::String scrollHorizontal{"scroll-horizontal"};
inline const juce::String scrollVertical{"scroll-vertical"};
inline const juce::String scroll{"scroll"};
} // namespace ScrollMode

// "image-placement"
namespace ImagePlacement
{
// The text is "centred", whereas FlexAlign::center below is "center"; the two are different
// strings.
inline const juce::String centred{"centred"};
inline const juce::String fill{"fill"};
// ImagePlacement::stretch and FlexAlign::stretch hold the same text but are separate objects in
// separate namespaces, so the qualifier shows which property's value is meant.
inline const juce::String stretch{"stretch"};
} // namespace ImagePlacement

// "flex-direction"
namespace FlexDirection
{
inline const juce::String row{"row"};
inline const juce::String rowReverse{"row-reverse"};
inline const juce::String column{"column"};
inline const juce::String columnReverse{"column-reverse"};
} // namespace FlexDirection

// "flex-wrap"
namespace FlexWrap
{
// Written "nowrap" without a hyphen, unlike "wrap-reverse".
inline const juce::String nowrap{"nowrap"};
inline const juce::String wrap{"wrap"};
inline const juce::String wrapReverse{"wrap-reverse"};
} // namespace FlexWrap

// "flex-align-content", "flex-align-items", "flex-justify-content", "flex-align-self"
namespace FlexAlign
{
// One value set shared by the four flex alignment properties named above the namespace.
inline const juce::String stretch{"stretch"};
inline const juce::String start{"start"};
inline const juce::String end{"end"};
inline const juce::String center{"center"};
inline const juce::String spaceBetween{"space-between"};
inline const juce::String spaceAround{"space-around"};
// Called automatic because auto is a C++ keyword; the text is "auto".
inline const juce::String automatic{"auto"};
} // namespace FlexAlign
} // namespace Tessavon::DesignValues

namespace Tessavon::DesignTexts
{
// Plain juce::String texts that are neither tree Identifiers nor values listed under one property.
inline const juce::String root{"root"};
inline const juce::String selected{"selected"};
inline const juce::String dragCCPrefix{"dragCC:"};
} // namespace Tessavon::DesignTexts
