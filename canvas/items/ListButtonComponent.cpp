/*
 * A list button set up with the built-in off pictures in the A slots and the on pictures in the B
 * slots. The state images are refreshed once these defaults are in place.
 */
#include "canvas/items/ListButtonComponent.h"

namespace Tessavon::Pellomir
{
ListButtonComponent::ListButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ListButtonComponentBase (builderToUse, std::move (node))
{
    buttonAssets->setBuiltInDefaults (getOffPictures());
    buttonAssets->setBuiltInDefaults ({{"NormalImageB", "ListButton_Default_On_Normal_svg"},
                                       {"OverImageB", "ListButton_Default_On_Hover_svg"},
                                       {"DownImageB", "ListButton_Default_On_Click_svg"}});
    // The defaults only take effect once the state images are rebuilt.
    updateStateImages();
}

ListButtonComponent::~ListButtonComponent() = default;
} // namespace Tessavon::Pellomir
