#pragma once

#include "canvas/GuiItem.h"

namespace Tessavon::Pellomir
{
/** The base of the slider items: a slider as the item's widget, bound to a continuous parameter,
    drawn from two asset sets, "Assets Rotary" and "Assets Linear", each holding the track in its
    A parts, the thumb in its B parts and a "Mask", with the built-in pictures as defaults.
    Message thread only. */
class SliderComponentBase : public GuiItem
{
public:
    SliderComponentBase (CanvasBuilder& builder, juce::ValueTree node);
    ~SliderComponentBase() override;

    juce::Component* getWrappedComponent() override { return &slider; }

    /** A picture of either set, else the framework's update. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    juce::Slider& getSlider() noexcept { return slider; }
    AssetSet::Ptr getRotaryAssets() const { return rotaryAssets; }
    AssetSet::Ptr getLinearAssets() const { return linearAssets; }

protected:
    juce::Slider slider;
    AssetSet::Ptr rotaryAssets;
    AssetSet::Ptr linearAssets;

    JUCE_DECLARE_NON_COPYABLE (SliderComponentBase)
};
} // namespace Tessavon::Pellomir
