#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "GuiButtonComponent": a toggle that keeps its state in its own node as
    "GuiItemState", "On" or "Off", which other items' enable and visibility settings read; it
    declares the states it can take as "GuiItemAvailableStates" ("On;Off"). A "GuiItemState"
    written into the node (in any letter case) switches it without a write back. Message thread
    only. */
class GuiButtonComponent : public ButtonComponentBase
{
public:
    GuiButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~GuiButtonComponent() override;

    /** The available states, the state, "parameter" as text, then the button entries. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** "GuiItemState" sets the toggle without notice and the caption; other keys as the base. */
    void update (const juce::Identifier& property) override;
    using ButtonComponentBase::update;

    /** The caption is the state text while "DrawText" is on. */
    void updateText() override;

    /** Writes the new toggle state into the node. */
    void buttonClicked (juce::Button* clicked) override;
};
} // namespace Tessavon::Pellomir
