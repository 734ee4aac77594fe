/*
 * Constructs the list button item from ListButtonComponentBase, adding no built-in pictures or
 * entries of its own.
 */
#include "canvas/items/SliderListButtonComponent.h"

namespace Tessavon::Pellomir
{
SliderListButtonComponent::SliderListButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ListButtonComponentBase (builderToUse, std::move (node))
{
}

SliderListButtonComponent::~SliderListButtonComponent() = default;
} // namespace Tessavon::Pellomir
