#pragma once

#include "moduleeditor/editor/ModuleUiElement.h"
#include "widgets/SliderLabel.h"

namespace Tessavon::FxRack
{
/** The value label of a module slider, for the same parameter. Message thread only. */
class ModuleSliderLabel : public QZ::SliderLabel, public ModuleUiElement
{
public:
    /** Bound to the slider, without a translator. */
    ModuleSliderLabel (QZ::ThreadSafeSlider& slider, const ModuleUiElementInfo& info);
    ~ModuleSliderLabel() override;

    // The label's and the element's own operations of these names, told apart by their arguments.
    using juce::Label::addListener;
    using juce::Label::removeListener;
    using ModuleUiElement::addListener;
    using ModuleUiElement::removeListener;

    void resized() override;

    /** The slider behind the label. */
    juce::Slider* getSlider() override { return &slider; }
    void refreshLabel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleSliderLabel)
};
} // namespace Tessavon::FxRack
