/*
 * A slider item that differs from its base only in the parameter kind it expects.
 */
#include "canvas/items/SliderListSliderComponent.h"

namespace Tessavon::Pellomir
{
SliderListSliderComponent::SliderListSliderComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : SliderComponentBase (builderToUse, std::move (node))
{
    // Set after the base constructor, replacing the continuous kind it chose.
    expectedParameterKind = listKind;
}

SliderListSliderComponent::~SliderListSliderComponent() = default;
} // namespace Tessavon::Pellomir
