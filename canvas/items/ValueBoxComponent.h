#pragma once

#include "canvas/items/TextItemComponent.h"

namespace Tessavon::Pellomir
{
/** The item of type "ValueBox": the value of its parameter with the unit, changed by dragging on
    it or by typing into it. It takes the slider of its item group as its peer and shows its hover
    picture while the user works that slider. Message thread only. */
class ValueBoxComponent : public TextItemComponent
{
public:
    ValueBoxComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ValueBoxComponent() override;

    /** The common entries, "parameter", the value and unit fonts, dragging, editing, disappearing,
        the label ratio and the background pictures. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** Only a "Slider" item. */
    bool acceptsGroupPeer (GuiItem& peer) override;
    void resolveGroupPeers (GuiItem& peer) override;

    /** The mouse is over the box or its children, the value is being typed, or the mouse is over
        or pressed on a peer. */
    bool isHovered() override;

private:
    juce::Array<juce::Component::SafePointer<GuiItem>> groupPeers;

    JUCE_DECLARE_NON_COPYABLE (ValueBoxComponent)
};
} // namespace Tessavon::Pellomir
