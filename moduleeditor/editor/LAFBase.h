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
        without one), a DrawableButtonLAF for a toggle styled "toggle" or "button" (or without a
        style), a knob, horizontal or vertical slider look for a slider whose style contains
        "knob", "sliderHorizontal" or "sliderVertical" in any letter case (a slider without a style
        is a knob), JUCE's plain look otherwise. */
    static std::unique_ptr<juce::LookAndFeel> createDelegate (const ModuleUiElementInfo& info,
                                                              const CategoryColourScheme& colours);

private:
    std::unique_ptr<juce::LookAndFeel> delegate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAFBase)
};
} // namespace Tessavon::FxRack
