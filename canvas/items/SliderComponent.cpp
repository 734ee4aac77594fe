/*
 * The plain slider item; all its behaviour, including the continuous parameter kind, comes from
 * SliderComponentBase.
 */
#include "canvas/items/SliderComponent.h"

namespace Tessavon::Pellomir
{
SliderComponent::SliderComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : SliderComponentBase (builderToUse, std::move (node))
{
}

SliderComponent::~SliderComponent() = default;
} // namespace Tessavon::Pellomir
