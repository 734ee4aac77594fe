#pragma once

#include "canvas/items/ListButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** A list button without built-in pictures: its pictures come from its own and its enclosing
    nodes' picture keys. */
class SliderListButtonComponent : public ListButtonComponentBase
{
public:
    SliderListButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~SliderListButtonComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE (SliderListButtonComponent)
};
} // namespace Tessavon::Pellomir
