#include "canvas/items/SliderComponentBase.h"

#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
SliderComponentBase::SliderComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    expectedParameterKind = continuousKind;
    addAndMakeVisible (slider);

    constexpr auto parts = AssetSet::firstPicture | AssetSet::secondPicture | AssetSet::mask;
    rotaryAssets = createAssetSet (parts, CanvasTexts::assetsRotary);
    rotaryAssets->setBuiltInDefaults ({{"NormalImageA", "Rotary_Default_Background_svg"},
                                       {"NormalImageB", "Rotary_Default_Handle_svg"},
                                       {"Mask", "Rotary_Default_Mask_svg"}});

    linearAssets = createAssetSet (parts, CanvasTexts::assetsLinear);
    linearAssets->setBuiltInDefaults ({{"NormalImageA", "Linear_Default_Background_svg"},
                                       {"NormalImageB", "Linear_Default_Handle_svg"},
                                       {"Mask", "Linear_Default_Mask_svg"}});
}

SliderComponentBase::~SliderComponentBase() = default;

void SliderComponentBase::update (const juce::Identifier& property)
{
    if (updateAssetFromProperty (rotaryAssets, property, {}) || updateAssetFromProperty (linearAssets, property, {}))
        return;

    GuiItem::update (property);
}
} // namespace Tessavon::Pellomir
