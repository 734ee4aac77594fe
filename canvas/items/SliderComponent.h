#pragma once

#include "canvas/items/SliderComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "Slider": a slider item bound to a knob or number parameter. */
class SliderComponent : public SliderComponentBase
{
public:
    SliderComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~SliderComponent() override;
};
} // namespace Tessavon::Pellomir
