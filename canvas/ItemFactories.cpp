#include "canvas/ItemFactories.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/ItemGroupHelper.h"
#include "canvas/PlainCanvasItem.h"
#include "canvas/RootContainer.h"
#include "canvas/items/ButtonComponent.h"
#include "canvas/items/BypassButtonComponent.h"
#include "canvas/items/GuiButtonComponent.h"
#include "canvas/items/InOutGainLinkButtonComponent.h"
#include "canvas/items/LabelComponent.h"
#include "canvas/items/ListButtonComponentBase.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/NameLabelComponent.h"
#include "canvas/items/SliderComponent.h"
#include "canvas/items/SliderListSliderComponent.h"
#include "canvas/items/ValueBoxComponent.h"
#include "canvas/plots/GainReductionMeterComponent.h"
#include "canvas/plots/MeterComponent.h"
#include "canvas/plots/MeterValueBoxDisplayComponent.h"
#include "canvas/plots/PlotComponentBase.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir::ItemFactories
{
namespace
{
namespace Types = CanvasIds::ItemTypes;
using Parts = std::initializer_list<std::pair<const char*, const char*>>;

template <typename ItemClass>
std::unique_ptr<ItemClass> makeItem (Builder& builder, const juce::ValueTree& node)
{
    return std::make_unique<ItemClass> (dynamic_cast<CanvasBuilder&> (builder), node);
}

/** A button-family item whose first asset set shows other built-in pictures. */
template <typename ItemClass>
Item makeButtonWithDefaults (Builder& builder, const juce::ValueTree& node, Parts defaults)
{
    auto item = makeItem<ItemClass> (builder, node);
    item->getButtonAssets()->setBuiltInDefaults (defaults);
    return item;
}

const Parts listButtonOffPictures{{"NormalImageA", "ListButton_Default_Off_Normal_svg"},
                                  {"OverImageA", "ListButton_Default_Off_Hover_svg"},
                                  {"DownImageA", "ListButton_Default_Off_Click_svg"}};
} // namespace

Item createView (Builder& builder, const juce::ValueTree& node)
{
    auto* canvasBuilder = dynamic_cast<CanvasBuilder*> (&builder);
    if (canvasBuilder == nullptr)
        return nullptr;

    return std::make_unique<RootContainer> (*canvasBuilder, node);
}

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
    return makeItem<PlainCanvasItem> (builder, node);
}

Item createList (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ListComponent> (builder, node);
}

Item createImage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PlainCanvasItem> (builder, node);
}

Item createToolTipBar (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PlainCanvasItem> (builder, node);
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
    return makeButtonWithDefaults<ButtonComponentBase> (builder, node, listButtonOffPictures);
}

Item createTessavonUrlButton (Builder& builder, const juce::ValueTree& node)
{
    return makeButtonWithDefaults<ButtonComponentBase> (builder, node,
                                                        {{"NormalImageA", "TessavonUrlButton_Default_Normal_svg"},
                                                         {"OverImageA", "TessavonUrlButton_Default_Hover_svg"},
                                                         {"DownImageA", "TessavonUrlButton_Default_Click_svg"}});
}

Item createMappableImage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PlainCanvasItem> (builder, node);
}

Item createGuiButtonComponent (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<GuiButtonComponent> (builder, node);
}

Item createOscilloscope (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PlotComponentBase> (builder, node);
}

Item createPresetMenu (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PlainCanvasItem> (builder, node);
}

Item createPresetMenuV2 (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonBase> (builder, node);
}

Item createPresetMenuManage (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonBase> (builder, node);
}

Item createPresetMenuSave (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonBase> (builder, node);
}

Item createPresetMenuNext (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonBase> (builder, node);
}

Item createPresetMenuPrevious (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<PresetMenuButtonBase> (builder, node);
}

Item createListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeButtonWithDefaults<ListButtonComponentBase> (builder, node,
                                                            {{"NormalImageA", "ListButton_Default_Off_Normal_svg"},
                                                             {"OverImageA", "ListButton_Default_Off_Hover_svg"},
                                                             {"DownImageA", "ListButton_Default_Off_Click_svg"},
                                                             {"NormalImageB", "ListButton_Default_On_Normal_svg"},
                                                             {"OverImageB", "ListButton_Default_On_Hover_svg"},
                                                             {"DownImageB", "ListButton_Default_On_Click_svg"}});
}

Item createCycleListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ListButtonComponentBase> (builder, node);
}

Item createSliderListButton (Builder& builder, const juce::ValueTree& node)
{
    return makeItem<ListButtonComponentBase> (builder, node);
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

void registerAll (Builder& builder)
{
    for (const auto& row : getRegistrations())
        builder.registerFactory (row.type, row.factory, row.typeFlag, row.displayName);
}
} // namespace Tessavon::Pellomir::ItemFactories
