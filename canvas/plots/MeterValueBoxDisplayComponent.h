#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"
#include "widgets/MetersValueBoxDisplay.h"

#include <memory>

namespace Tessavon::Pellomir
{
class MeterComponentBase;

/** The read-out of a meter ("MeterValueBoxDisplay"): the level of the level or gain-reduction
    meter of its item group in dB with two decimals, its decimal point fixed at the box's centre.
    It has no source of its own: the group binds it to its meter (the last one in the group's
    order), whose level mode, reduction mode and, unless "RampTimeInSeconds" holds a number,
    easing it follows. Nothing is shown until a meter is bound. Message thread only. */
class MeterValueBoxDisplayComponent : public GuiItem, public QZ::Meters::Display::Listener
{
public:
    MeterValueBoxDisplayComponent (CanvasBuilder& builder, juce::ValueTree node);

    /** Leaves the meter's display, then deletes its own display. */
    ~MeterValueBoxDisplayComponent() override;

    juce::Component* getWrappedComponent() override { return display.get(); }

    /** The common entries, the font and size, "disappearing", the background picture and the easing. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    void update (const juce::Identifier& key) override;
    using GuiItem::update;

    /** The framework's layout; a relative font size follows the new height. */
    void resized() override;

    /** Items of the same item group show and hide together. */
    bool isGroupedWith (const Mavrel::GuiItem& other) const override;

    void refreshImages() override;
    void fontUpdated (FontInfo& font) override;

    /** Meters only. */
    bool acceptsGroupPeer (GuiItem& peer) override;

    /** Binds a new read-out to the meter, replacing any earlier one. */
    void resolveGroupPeers (GuiItem& peer) override;

    /** Unbinds the read-out when it shows that meter. */
    void releaseGroupPeers (GuiItem& peer) override;

    /** Copies the bound meter's level mode, reduction mode and, unless overridden, its easing. */
    virtual void syncFromMeter();

    void meterSettingsChanged (QZ::Meters::Display*) override { syncFromMeter(); }

    //==============================================================================
    QZ::Meters::ValueBoxDisplay* getDisplay() const noexcept { return display.get(); }
    MeterComponentBase* getMeter() const;
    FontInfo& getFontInfo() noexcept { return fontInfo; }

private:
    void releaseMeter();

    juce::WeakReference<MeterComponentBase> meter;
    Asset::Ptr background;
    FontInfo fontInfo;
    std::unique_ptr<QZ::Meters::ValueBoxDisplay> display;

    JUCE_DECLARE_NON_COPYABLE (MeterValueBoxDisplayComponent)
};
} // namespace Tessavon::Pellomir
