#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"
#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::FxRack
{
/** The look-and-feel of one module widget: JUCE's own look, plus one delegate chosen and built
    from the element's widget type and style, to which the subclasses hand the drawing of their
    kind of widget. The delegate is never null and never replaced; it is released first when this
    look is destroyed.

    Message thread only. */
class LAFBase : public juce::LookAndFeel_V4
{
public:
    LAFBase (const ModuleUiElementInfo& info, const CategoryColourScheme& colours);
    ~LAFBase() override;

    juce::LookAndFeel& getDelegate() const noexcept { return *delegate; }

    /** The delegate for an element: a ComboBoxLAF for a list styled "list" (the style of a list
        without one), the switch look (a DrawableButtonLAF) for a toggle styled "toggle" or
        "button" (or without a style), a knob, horizontal or vertical slider look for a slider
        whose style contains "knob", "sliderHorizontal" or "sliderVertical" in any letter case, in
        that order (a slider without a style is a knob; one whose style also contains "CenterFill"
        fills its arc from the middle), JUCE's plain look otherwise. The pictures are the editor's
        own, in the category's colours: the first one for the off switch, the knob's arc and the
        linear thumb, the second one for the on switch, the hovered arc and the linear fill. */
    static std::unique_ptr<juce::LookAndFeel> createDelegate (const ModuleUiElementInfo& info,
                                                              const CategoryColourScheme& colours);

protected:
    /** Takes the delegate, which must not be null. */
    explicit LAFBase (std::unique_ptr<juce::LookAndFeel> delegate);

private:
    std::unique_ptr<juce::LookAndFeel> delegate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAFBase)
};
} // namespace Tessavon::FxRack
