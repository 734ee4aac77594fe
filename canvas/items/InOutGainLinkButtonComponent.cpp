/*
 * A link button whose toggle state is the canvas state's value at linkPath, with built-in pictures
 * for its off and on sets.
 */
#include "canvas/items/InOutGainLinkButtonComponent.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::String linkPath{"extern:inoutgain:linked"};
}

InOutGainLinkButtonComponent::InOutGainLinkButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    // The off set's click picture is its normal image.
    buttonAssets->setBuiltInDefaults ({{"NormalImageA", "ButtonLincMeters_Off_Click_svg"},
                                       {"OverImageA", "ButtonLincMeters_Off_Normal_svg"},
                                       {"DownImageA", "ButtonLincMeters_Off__Over_svg"},
                                       {"NormalImageB", "ButtonLincMeters_On_Normal_svg"},
                                       {"OverImageB", "ButtonLincMeters_On_Over_svg"},
                                       {"DownImageB", "ButtonLincMeters_On_Click_svg"}});
    // referTo makes both share one value source, so a click writes the link state, and a change to
    // that state made elsewhere moves the button.
    button.getToggleStateValue().referTo (getCanvasState().getPropertyAsValue (linkPath));
}

InOutGainLinkButtonComponent::~InOutGainLinkButtonComponent() = default;
} // namespace Tessavon::Pellomir
