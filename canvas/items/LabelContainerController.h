#pragma once

#include "canvas/items/GlobalMouseListener.h"
#include "canvas/items/LabelContainer.h"

namespace Tessavon::Pellomir
{
/** The hidden slider through which dragging on a text item's labels moves its parameter. It is
    never shown: a global mouse listener hands it the presses, drags and releases of components
    inside the container while the container is enabled, and the slider's own drag (up or right
    raises the value, 250 pixels cover the range, Ctrl or Cmd for velocity mode, an Alt click for
    the default) reaches the parameter through its attachment, one gesture per drag. A release
    ends a drag the controller began even when the container was disabled meanwhile. Disabled, it
    ignores the events. Message thread only. */
class LabelContainer::Controller : public juce::Slider
{
public:
    Controller (LabelContainer& owner, juce::RangedAudioParameter& parameter);
    ~Controller() override;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    bool isInsideOwner (const juce::MouseEvent& event) const;

    LabelContainer& owner;
    juce::RangedAudioParameter& parameter;
    juce::SliderParameterAttachment sliderAttachment;
    Tools::GlobalMouseListener mouseListener;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE (Controller)
};
} // namespace Tessavon::Pellomir
