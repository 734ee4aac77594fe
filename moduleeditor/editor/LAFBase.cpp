/*
 * Chooses the look a module widget delegates to, from its widget kind and style string, coloured
 * by its category scheme. It falls back to a plain LookAndFeel_V4 whenever no style matches. The
 * helpers build each look from the module art: switches from six recoloured pictures, knobs from a
 * background, mask and handle, and linear sliders from a track, mask and recoloured thumb.
 */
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
    // A widget without a style gets the fallback given for its kind, so an unstyled slider becomes
    // a plain knob.
    return info.hasStyle ? info.style : juce::String (fallback);
}

/** An independent copy of a recolourable drawing's current drawable; null when it has none. */
std::unique_ptr<juce::Drawable> copyOf (const std::unique_ptr<DynamicSvg>& drawing)
{
    auto* drawable = drawing != nullptr ? drawing->getDrawable() : nullptr;
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

std::unique_ptr<juce::LookAndFeel> createSwitchLook (const juce::String& style, const CategoryColourScheme& colours)
{
    const auto off = colours.colours[0];
    const auto on = colours.colours[1];
    // The off pictures take the category's first colour and the on pictures its second. Each look
    // gets copies, since this array is destroyed when the function returns.
    const std::unique_ptr<DynamicSvg> pictures[] = {ModuleEditorArt::createRecolourable ("SwitchOffNormal_svg", off),
                                                    ModuleEditorArt::createRecolourable ("SwitchOffOver_svg", off),
                                                    ModuleEditorArt::createRecolourable ("SwitchOffDown_svg", off),
                                                    ModuleEditorArt::createRecolourable ("SwitchOnNormal_svg", on),
                                                    ModuleEditorArt::createRecolourable ("SwitchOnOver_svg", on),
                                                    ModuleEditorArt::createRecolourable ("SwitchOnDown_svg", on)};

    // Only the exact, case-sensitive styles toggle and button give a switch look. Any other style
    // returns null and so ends with the fallback.
    if (style != "toggle" && style != "button")
        return nullptr;

    return std::make_unique<DrawableButtonLAF> (nullptr, copyOf (pictures[0]), copyOf (pictures[1]),
                                                copyOf (pictures[2]), nullptr, copyOf (pictures[3]),
                                                copyOf (pictures[4]), copyOf (pictures[5]));
}

std::unique_ptr<juce::LookAndFeel> createKnobLook (bool centreFill, const CategoryColourScheme& colours)
{
    // The handle colour is fixed, not taken from the category.
    const auto handle = ModuleEditorArt::createRecolourable ("KnobHandle_svg", juce::Colour (0xff998d8d));
    const auto mask = ModuleEditorArt::create ("KnobMask_svg");
    return std::make_unique<SliderLAF::Rotary> (ModuleEditorArt::create ("KnobBackground_svg"), mask.get(),
                                                colours.colours[0], colours.colours[1], juce::Colours::transparentBlack,
                                                !centreFill, centreFill, copyOf (handle));
}

/** The linear slider thumb, its white in the category's first colour. */
std::unique_ptr<juce::Drawable> createThumb (const CategoryColourScheme& colours)
{
    auto thumb = ModuleEditorArt::create ("SliderThumb_svg");

    if (thumb != nullptr)
        thumb->replaceColour (juce::Colours::white, colours.colours[0]);

    return thumb;
}

std::unique_ptr<juce::LookAndFeel> createSliderLook (const juce::String& style, const CategoryColourScheme& colours)
{
    // Matches are substrings with case ignored, and the first match wins. knobCenterFill gives a
    // centre-filled knob, and a style containing both knob and sliderHorizontal still gives a
    // knob.
    if (style.containsIgnoreCase ("knob"))
        return createKnobLook (style.containsIgnoreCase ("CenterFill"), colours);

    if (style.containsIgnoreCase ("sliderHorizontal"))
    {
        auto look = std::make_unique<HorizontalSliderLAF> (ModuleEditorArt::create ("SliderTrackHorizontal_svg"),
                                                           ModuleEditorArt::create ("SliderMaskHorizontal_svg"),
                                                           colours.colours[1], createThumb (colours));
        // The horizontal track spans the full width, and the fill is inset by 0.05 of the height
        // at top and bottom.
        look->insetTrackByHalfThumb = false;
        look->insetY = 0.1f;
        return look;
    }

    if (style.containsIgnoreCase ("sliderVertical"))
    {
        auto look = std::make_unique<VerticalSliderLAF> (ModuleEditorArt::create ("SliderTrackVertical_svg"),
                                                         ModuleEditorArt::create ("SliderMaskVertical_svg"),
                                                         colours.colours[1], createThumb (colours));
        // The same set-up as the horizontal look, with insetX in place of insetY.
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
            // A list widget gets the combo box look only with no style or the exact style list.
            // Anything else gets the fallback.
            if (styleOr (info, "list") == "list")
                delegate = std::make_unique<ComboBoxLAF> (info, colours);
            break;

        case ModuleUiElementInfo::toggle:
            delegate = createSwitchLook (styleOr (info, "toggle"), colours);
            break;

        case ModuleUiElementInfo::slider:
            delegate = createSliderLook (styleOr (info, "knob"), colours);
            break;

        default:
            break;
    }

    // Because of this fallback, the delegate built from a record is never null.
    if (delegate == nullptr)
        delegate = std::make_unique<juce::LookAndFeel_V4>();

    return delegate;
}

LAFBase::LAFBase (const ModuleUiElementInfo& info, const CategoryColourScheme& colours)
    : LAFBase (createDelegate (info, colours))
{
}

LAFBase::LAFBase (std::unique_ptr<juce::LookAndFeel> delegateToUse)
    : delegate (std::move (delegateToUse))
{
    // A null delegate can come only through this constructor, since createDelegate always returns
    // a look.
    jassert (delegate != nullptr);
}

LAFBase::~LAFBase()
{
    delegate.reset();
}
} // namespace Tessavon::FxRack
