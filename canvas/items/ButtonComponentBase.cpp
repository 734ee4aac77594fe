#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
ButtonComponentBase::ButtonComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    expectedParameterKind = buttonKind;
    button.setClickingTogglesState (true);
    addAndMakeVisible (button);

    buttonAssets = createAssetSet (AssetSet::firstPicture | AssetSet::secondPicture, "Assets");
    buttonAssets->setBuiltInDefaults ({{"NormalImageA", "Button_Default_Off_Normal_svg"},
                                       {"OverImageA", "Button_Default_Off_Hover_svg"},
                                       {"DownImageA", "Button_Default_Off_Click_svg"},
                                       {"NormalImageB", "Button_Default_On_Normal_svg"},
                                       {"OverImageB", "Button_Default_On_Hover_svg"},
                                       {"DownImageB", "Button_Default_On_Click_svg"}});
}

ButtonComponentBase::~ButtonComponentBase() = default;

void ButtonComponentBase::update (const juce::Identifier& property)
{
    if (updateAssetFromProperty (buttonAssets, property, {}))
    {
        updateStateImages();
        return;
    }

    GuiItem::update (property);
}

void ButtonComponentBase::updateStateImages()
{
    button.repaint();
}
} // namespace Tessavon::Pellomir
