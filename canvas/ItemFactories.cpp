/*
 * Maps each design node type to a factory that builds the matching canvas component, and publishes
 * the type table that registerAll hands to the GUI builder. Every factory except createView goes
 * through makeItem, which casts the generic builder to the canvas builder and passes it, with the
 * node, to the item's constructor. createView casts by pointer and builds the root container.
 * getRegistrations pairs each type identifier with its factory, a flag and a display name, and
 * registerAll feeds those rows to the builder's registerFactory in table order.
 */
#include "canvas/ItemFactories.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/ItemGroupHelper.h"
#include "canvas/PlainCanvasItem.h"
#include "canvas/RootContainer.h"
#include "canvas/items/AlertButtonComponent.h"
#include "canvas/items/ButtonComponent.h"
#include "canvas/items/BypassButtonComponent.h"
#include "canvas/items/CycleListButtonComponent.h"
#include "canvas/items/GuiButtonComponent.h"
#include "canvas/items/ImageComponent.h"
#include "canvas/items/InOutGainLinkButtonComponent.h"
#include "canvas/items/LabelComponent.h"
#include "canvas/items/ListButtonComponent.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/ManualButtonComponent.h"
#include "canvas/items/MappableImageComponent.h"
#include "canvas/items/NameLabelComponent.h"
#include "canvas/items/SliderComponent.h"
#include "canvas/items/SliderListButtonComponent.h"
#include "canvas/items/SliderListSliderComponent.h"
#include "canvas/items/TessavonUrlButtonComponent.h"
#include "canvas/items/ToolTipComponent.h"
#include "canvas/items/ValueBoxComponent.h"
#include "canvas/plots/GainReductionMeterComponent.h"
#include "canvas/plots/LegacyPresetMenuComponent.h"
#include "canvas/plots/MeterComponent.h"
#include "canvas/plots/MeterValueBoxDisplayComponent.h"
#include "canvas/plots/OscilloscopeComponent.h"
#include "canvas/plots/PresetMenuButtonComponent.h"
#include "canvas/plots/PresetMenuManageButtonComponent.h"
#include "canvas/plots/PresetMenuNextButtonComponent.h"
#include "canvas/plots/PresetMenuPreviousButtonComponent.h"
#include "canvas/plots/PresetMenuSaveButtonComponent.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir::ItemFactories
{
namespace
{
namespace Types = CanvasIds::ItemTypes;

// The single place where the non-root factories recover the canvas builder; the cast builder and
// the node are forwarded to the item's constructor.
template <typename ItemClass>
std::unique_ptr<ItemClass> makeItem (Builder& builder, const juce::ValueTree& node)
{
    return std::make_unique<ItemClass> (dynamic_cast<CanvasBuilder&> (builder), node);
}

} // namespace

// The design's view node becomes the RootContainer, which is built only when the cast to
// CanvasBuilder succeeds.
Item createView (Builder& builder, const juce::ValueTree& node)
{
    auto* canvasBuilder = dynamic_cast<CanvasBuilder*> (&builder);
    if (canvasBuilder == nullptr)
        return nullptr;

    return std::make_unique<RootContainer> (*canvasBuilder, node);
}

// The factories from here on differ only in the component class they build, and each one depends
// on makeItem's cast.
Item createSlider (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<SliderComponent> (builder, node);
}

Item createButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ButtonComponent> (builder, node);
}

Item createAlertButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<AlertButtonComponent> (builder, node);
}

Item createList (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ListComponent> (builder, node);
}

Item createImage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ImageComponent> (builder, node);
}

Item createToolTipBar (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ToolTipComponent> (builder, node);
}

Item createMeter (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<MeterComponent> (builder, node);
}

Item createText (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<LabelComponent> (builder, node);
}

Item createGainReductionMeter (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<GainReductionMeterComponent> (builder, node);
}

Item createBypassButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<BypassButtonComponent> (builder, node);
}

Item createManualButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ManualButtonComponent> (builder, node);
}

Item createTessavonUrlButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<TessavonUrlButtonComponent> (builder, node);
}

Item createMappableImage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<MappableImageComponent> (builder, node);
}

Item createGuiButtonComponent (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<GuiButtonComponent> (builder, node);
}

Item createOscilloscope (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<OscilloscopeComponent> (builder, node);
}

// The older preset-menu type is built from the Legacy namespace's class, while presetMenuV2 below
// uses the button component.
Item createPresetMenu (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<Legacy::PresetMenuComponent> (builder, node);
}

Item createPresetMenuV2 (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonComponent> (builder, node);
}

Item createPresetMenuManage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuManageButtonComponent> (builder, node);
}

Item createPresetMenuSave (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuSaveButtonComponent> (builder, node);
}

Item createPresetMenuNext (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuNextButtonComponent> (builder, node);
}

Item createPresetMenuPrevious (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuPreviousButtonComponent> (builder, node);
}

Item createListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ListButtonComponent> (builder, node);
}

Item createCycleListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<CycleListButtonComponent> (builder, node);
}

Item createSliderListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<SliderListButtonComponent> (builder, node);
}

Item createSliderListSlider (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<SliderListSliderComponent> (builder, node);
}

Item createMeterValueBoxDisplay (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<MeterValueBoxDisplayComponent> (builder, node);
}

Item createNameLabel (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<NameLabelComponent> (builder, node);
}

Item createValueBox (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ValueBoxComponent> (builder, node);
}

// Item group nodes take the same makeItem path as visible items and become ItemGroupHelper.
Item createItemGroup (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ItemGroupHelper> (builder, node);
}

Item createInOutGainLinkButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<InOutGainLinkButtonComponent> (builder, node);
}

//==============================================================================
const std::vector<Registration>& getRegistrations()
{
    // Built once, on the first call, and kept from then on. type is a reference, so each row
    // points at the vocabulary's own Identifier object. The third column is passed to the builder
    // as typeFlag and the fourth as displayName.
    static const std::vector<Registration> rows{
        {DesignIds::view, &createView, false, ""},
        {Types::slider, &createSlider, false, ""},
        {Types::button, &createButton, false, ""},
        {Types::alertButton, &createAlertButton, false, ""},
        {Types::list, &createList, false, ""},
        {Types::image, &createImage, true, ""},
        {Types::toolTipBar, &createToolTipBar, true, "Tooltip Bar"},
        {Types::meter, &createMeter, true, ""},
        {Types::text, &createText, true, ""},
        {Types::gainReductionMeter, &createGainReductionMeter, true, "Gain Reduction Meter"},
        {Types::bypassButton, &createBypassButton, true, "Bypass Button"},
        {Types::manualButton, &createManualButton, true, "Manual Button"},
        {Types::tessavonUrlButton, &createTessavonUrlButton, true, "Tessavon URL Button"},
        {Types::mappableImage, &createMappableImage, true, "Mappable Image"},
        {Types::guiButtonComponent, &createGuiButtonComponent, true, "GUI Button"},
        {Types::oscilloscope, &createOscilloscope, true, "Oscilloscope"},
        {Types::presetMenu, &createPresetMenu, false, ""},
        {Types::presetMenuV2, &createPresetMenuV2, true, "Preset Menu"},
        {Types::presetMenuManage, &createPresetMenuManage, false, ""},
        {Types::presetMenuSave, &createPresetMenuSave, false, ""},
        {Types::presetMenuNext, &createPresetMenuNext, false, ""},
        {Types::presetMenuPrevious, &createPresetMenuPrevious, false, ""},
        {Types::listButton, &createListButton, false, ""},
        {Types::cycleListButton, &createCycleListButton, false, ""},
        {Types::sliderListButton, &createSliderListButton, false, ""},
        {Types::sliderListSlider, &createSliderListSlider, false, ""},
        {Types::meterValueBoxDisplay, &createMeterValueBoxDisplay, false, "Meter Value Box Display"},
        {Types::nameLabel, &createNameLabel, false, ""},
        {Types::valueBox, &createValueBox, false, ""},
        {DesignIds::itemGroup, &createItemGroup, false, ""},
        {Types::inOutGainLinkButton, &createInOutGainLinkButton, false, ""},
    };

    return rows;
}

// Rows are registered in table order, and each row's four fields go to registerFactory unchanged.
void registerAll (Builder& builder)
{
    for (const auto& row : getRegistrations())
        builder.registerFactory (row.type, row.factory, row.typeFlag, row.displayName);
}
} // namespace Tessavon::Pellomir::ItemFactories
