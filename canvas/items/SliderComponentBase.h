#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/AutoOrientationSlider.h"
#include "parameters/MacroDeletionWatch.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
/** The base of the slider items: a knob or fader that takes its orientation from its shape, drawn
    from the "Assets Rotary" or the "Assets Linear" pictures (background in the off parts, handle
    in the on parts, a "Mask") or from a filmstrip, and bound to a host parameter or macro through
    a slider attachment. Its inspector entries follow the orientation. Message thread only. */
class SliderComponentBase : public GuiItem, public Mavrel::AutoOrientationSlider::StyleListener
{
public:
    SliderComponentBase (CanvasBuilder& builder, juce::ValueTree node);
    ~SliderComponentBase() override;

    /** Refreshes the layout and lets the mouse wheel move the slider. */
    void parentHierarchyChanged() override;

    /** Lays the slider out again (its style may follow) and repaints. */
    void lookAndFeelChanged() override;

    juce::Component* getWrappedComponent() override { return &slider; }

    /** The common entries, "parameter", "FillType" and "FillValue", then as the orientation
        needs: the rotary pictures with the angles, the drag weight, the linear pictures (all of
        them while the complete list is collected or for a node without parent). */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** The whole item. */
    juce::Rectangle<int> getClientBounds() const override { return getLocalBounds(); }

    /** A picture of either set, "DragSensitivity", or one of the angles. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** The pictures the look-and-feel draws from: linear for a fader, else rotary. */
    AssetSet::Ptr getAssetSet() override;

    bool supportsFilmstrips() const override { return true; }

    /** Drops the attachment and, for a non-empty id the state knows, attaches anew. A bound macro
        that is deleted is let go of at once; the slider keeps its value. */
    void updateParameter (const juce::String& parameterId) override;

    /** Takes the filmstrip when the item uses one, else draws from pictures again. */
    void assetsUpdated() override;

    /** Refreshes the inspector when this item's node is selected. */
    void sliderStyleChanged (Mavrel::AutoOrientationSlider&, juce::Slider::SliderStyle) override;

    Mavrel::AutoOrientationSlider& getSlider() noexcept { return slider; }
    AssetSet::Ptr getRotaryAssets() const { return rotaryAssets; }
    AssetSet::Ptr getLinearAssets() const { return linearAssets; }
    juce::SliderParameterAttachment* getAttachment() const noexcept { return attachment.get(); }

    /** The pixels of a full-scale drag for a "DragSensitivity" of 0 to 100 (limited): 25 at 0,
        250 at 50, 4000 at 100, on a skewed scale. */
    static int dragDistanceFor (double sensitivity);

    /** The rotary range of two angles in degrees clockwise from 12 o'clock, in radians: the start
        in whole turns from 0 up to one turn, the end the first angle at or after the start. */
    static std::pair<float, float> rotaryRangeFor (double startDegrees, double endDegrees);

protected:
    const std::vector<std::pair<juce::String, int>> fillTypes;
    Mavrel::AutoOrientationSlider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    AssetSet::Ptr linearAssets;
    AssetSet::Ptr rotaryAssets;

private:
    void readAngles();

    MacroDeletionWatch macroWatch{[this] { attachment.reset(); }};

    JUCE_DECLARE_NON_COPYABLE (SliderComponentBase)
};
} // namespace Tessavon::Pellomir
