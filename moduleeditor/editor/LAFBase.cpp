#include "moduleeditor/editor/LAFBase.h"

#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"

namespace Tessavon::FxRack
{
namespace
{
juce::String styleOr (const ModuleUiElementInfo& info, const char* fallback)
{
    return info.hasStyle ? info.style : juce::String (fallback);
}

std::unique_ptr<juce::Drawable> switchPicture (const char* name, juce::Colour colour)
{
    auto picture = ModuleEditorArt::create (name);

    if (picture != nullptr)
        picture->replaceColour (juce::Colours::white, colour);

    return picture;
}

std::unique_ptr<juce::LookAndFeel> createSwitchLook (const CategoryColourScheme& colours)
{
    const auto off = colours.colours[0];
    const auto on = colours.colours[1];
    return std::make_unique<DrawableButtonLAF> (
        nullptr, switchPicture ("SwitchOffNormal_svg", off), switchPicture ("SwitchOffOver_svg", off),
        switchPicture ("SwitchOffDown_svg", off), nullptr, switchPicture ("SwitchOnNormal_svg", on),
        switchPicture ("SwitchOnOver_svg", on), switchPicture ("SwitchOnDown_svg", on));
}

std::unique_ptr<juce::LookAndFeel> createSliderLook (const juce::String& style, const CategoryColourScheme& colours)
{
    if (style.containsIgnoreCase ("knob"))
    {
        const auto centreFill = style.containsIgnoreCase ("CenterFill");
        return std::make_unique<SliderLAF::Rotary> (nullptr, nullptr, 0, colours.colours[0], colours.colours[1],
                                                    juce::Colours::transparentBlack, !centreFill, centreFill, nullptr);
    }

    if (style.containsIgnoreCase ("sliderHorizontal"))
    {
        auto look = std::make_unique<HorizontalSliderLAF> (nullptr, nullptr, colours.colours[1], nullptr);
        look->insetTrackByHalfThumb = false;
        look->insetY = 0.1f;
        return look;
    }

    if (style.containsIgnoreCase ("sliderVertical"))
    {
        auto look = std::make_unique<VerticalSliderLAF> (nullptr, nullptr, colours.colours[1], nullptr);
        look->insetTrackByHalfThumb = false;
        look->insetX = 0.1f;
        return look;
    }

    return nullptr;
}
} // namespace

std::unique_ptr<juce::LookAndFeel> LAFBase::createDelegate (const ModuleUiElementInfo& info,
                                                            const CategoryColourScheme& colours)
{
    std::unique_ptr<juce::LookAndFeel> delegate;

    switch (info.widgetKind)
    {
        case ModuleUiElementInfo::list:
            if (styleOr (info, "list") == "list")
                delegate = std::make_unique<ComboBoxLAF> (info, colours);
            break;

        case ModuleUiElementInfo::toggle:
            if (const auto style = styleOr (info, "toggle"); style == "toggle" || style == "button")
                delegate = createSwitchLook (colours);
            break;

        case ModuleUiElementInfo::slider:
            delegate = createSliderLook (styleOr (info, "knob"), colours);
            break;

        default:
            break;
    }

    if (delegate == nullptr)
        delegate = std::make_unique<juce::LookAndFeel_V4>();

    return delegate;
}

LAFBase::LAFBase (const ModuleUiElementInfo& info, const CategoryColourScheme& colours)
    : delegate (createDelegate (info, colours))
{
}

LAFBase::~LAFBase()
{
    delegate.reset();
}
} // namespace Tessavon::FxRack
