/*
 * Shows a module slider's value as a label that also carries its element's overlay, laid over the
 * label again after each resize.
 */
#include "moduleeditor/editor/ModuleSliderLabel.h"

namespace Tessavon::FxRack
{
ModuleSliderLabel::ModuleSliderLabel (QZ::ThreadSafeSlider& slider, const ModuleUiElementInfo& elementInfo)
    : QZ::SliderLabel (slider, false, nullptr)
    , ModuleUiElement (elementInfo)
{
}

ModuleSliderLabel::~ModuleSliderLabel() = default;

void ModuleSliderLabel::resized()
{
    QZ::SliderLabel::resized();
    layOutOverlay();
}

void ModuleSliderLabel::refreshLabel()
{
    // Calls the label's slider-change handler with the bound slider, so the text is rebuilt from
    // the slider's current value.
    sliderValueChanged (&slider);
}
} // namespace Tessavon::FxRack
