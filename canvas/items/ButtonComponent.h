#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "Button": the button item base as it is. */
class ButtonComponent : public ButtonComponentBase
{
public:
    ButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ButtonComponent() override;
};
} // namespace Tessavon::Pellomir
