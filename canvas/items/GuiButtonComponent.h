#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "GuiButtonComponent": a toggle that writes its state into its own node as
    "GuiItemState", "On" or "Off", for other items' visibility rules; it offers the states it can
    take as "GuiItemAvailableStates" ("On;Off" by default). Message thread only. */
class GuiButtonComponent : public ButtonComponentBase
{
public:
    GuiButtonComponent (CanvasBuilder& builder, juce::ValueTree node);

    /** The common entries, then the available states. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;
};
} // namespace Tessavon::Pellomir
