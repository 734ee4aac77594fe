#pragma once

#include "design/MagicGUIBuilder.h"

#include <memory>
#include <vector>

/** The canvas's item types: one factory per type of the design, each making its item for a canvas
    builder and a node. Every factory but `createView` ends with `std::bad_cast` for a builder of
    another class; `createView` makes no item then. Message thread only. */
namespace Tessavon::Pellomir::ItemFactories
{
using Item = std::unique_ptr<Mavrel::GuiItem>;
using Builder = Mavrel::MagicGUIBuilder;

Item createView (Builder& builder, const juce::ValueTree& node);
Item createSlider (Builder& builder, const juce::ValueTree& node);
Item createButton (Builder& builder, const juce::ValueTree& node);
Item createAlertButton (Builder& builder, const juce::ValueTree& node);
Item createList (Builder& builder, const juce::ValueTree& node);
Item createImage (Builder& builder, const juce::ValueTree& node);
Item createToolTipBar (Builder& builder, const juce::ValueTree& node);
Item createMeter (Builder& builder, const juce::ValueTree& node);
Item createText (Builder& builder, const juce::ValueTree& node);
Item createGainReductionMeter (Builder& builder, const juce::ValueTree& node);
Item createBypassButton (Builder& builder, const juce::ValueTree& node);
Item createManualButton (Builder& builder, const juce::ValueTree& node);
Item createTessavonUrlButton (Builder& builder, const juce::ValueTree& node);
Item createMappableImage (Builder& builder, const juce::ValueTree& node);
Item createGuiButtonComponent (Builder& builder, const juce::ValueTree& node);
Item createOscilloscope (Builder& builder, const juce::ValueTree& node);
Item createPresetMenu (Builder& builder, const juce::ValueTree& node);
Item createPresetMenuV2 (Builder& builder, const juce::ValueTree& node);
Item createPresetMenuManage (Builder& builder, const juce::ValueTree& node);
Item createPresetMenuSave (Builder& builder, const juce::ValueTree& node);
Item createPresetMenuNext (Builder& builder, const juce::ValueTree& node);
Item createPresetMenuPrevious (Builder& builder, const juce::ValueTree& node);
Item createListButton (Builder& builder, const juce::ValueTree& node);
Item createCycleListButton (Builder& builder, const juce::ValueTree& node);
Item createSliderListButton (Builder& builder, const juce::ValueTree& node);
Item createSliderListSlider (Builder& builder, const juce::ValueTree& node);
Item createMeterValueBoxDisplay (Builder& builder, const juce::ValueTree& node);
Item createNameLabel (Builder& builder, const juce::ValueTree& node);
Item createValueBox (Builder& builder, const juce::ValueTree& node);
Item createItemGroup (Builder& builder, const juce::ValueTree& node);
Item createInOutGainLinkButton (Builder& builder, const juce::ValueTree& node);

/** One row of the canvas's type table. */
struct Registration
{
    const juce::Identifier& type;
    Mavrel::MagicGUIBuilder::ItemFactory factory;
    bool typeFlag;
    const char* displayName;
};

/** The rows in the order they are registered. */
const std::vector<Registration>& getRegistrations();

/** Registers every row with the builder. */
void registerAll (Builder& builder);
} // namespace Tessavon::Pellomir::ItemFactories
