#include "canvas/items/ListButtonComponent.h"

namespace Tessavon::Pellomir
{
ListButtonComponent::ListButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ListButtonComponentBase (builderToUse, std::move (node))
{
    buttonAssets->setBuiltInDefaults ({{"NormalImageA", "ListButton_Default_Off_Normal_svg"},
                                       {"OverImageA", "ListButton_Default_Off_Hover_svg"},
                                       {"DownImageA", "ListButton_Default_Off_Click_svg"},
                                       {"NormalImageB", "ListButton_Default_On_Normal_svg"},
                                       {"OverImageB", "ListButton_Default_On_Hover_svg"},
                                       {"DownImageB", "ListButton_Default_On_Click_svg"}});
    updateStateImages();
}

ListButtonComponent::~ListButtonComponent() = default;
} // namespace Tessavon::Pellomir
