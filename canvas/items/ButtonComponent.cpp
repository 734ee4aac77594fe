/*
 * The button item adds nothing to its base; builder and node pass straight through.
 */
#include "canvas/items/ButtonComponent.h"

namespace Tessavon::Pellomir
{
ButtonComponent::ButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
}

ButtonComponent::~ButtonComponent() = default;
} // namespace Tessavon::Pellomir
