#pragma once

#include "canvas/GuiItem.h"

namespace Tessavon::Pellomir
{
/** The base of the button items: a two-state button as the item's widget, bound to a button
    parameter, drawn from one asset set ("Assets") whose A parts picture the off state and B parts
    the on state, with the built-in button pictures as defaults. Message thread only. */
class ButtonComponentBase : public GuiItem
{
public:
    ButtonComponentBase (CanvasBuilder& builder, juce::ValueTree node);
    ~ButtonComponentBase() override;

    juce::Component* getWrappedComponent() override { return &button; }

    /** Re-reads the property through the style sheet: a picture of the set, else the framework's
        update. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** Repaints with the pictures the set holds now. */
    virtual void updateStateImages();

    juce::Button& getButton() noexcept { return button; }
    AssetSet::Ptr getButtonAssets() const { return buttonAssets; }

protected:
    juce::TextButton button;
    AssetSet::Ptr buttonAssets;

    JUCE_DECLARE_NON_COPYABLE (ButtonComponentBase)
};
} // namespace Tessavon::Pellomir
