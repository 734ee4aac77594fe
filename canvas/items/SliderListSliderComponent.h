#pragma once

#include "canvas/items/SliderComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "SliderListSlider": a slider item bound to a list or choice parameter, whose
    entries it steps through. */
class SliderListSliderComponent : public SliderComponentBase
{
public:
    SliderListSliderComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~SliderListSliderComponent() override;
};
} // namespace Tessavon::Pellomir
