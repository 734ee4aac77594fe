/*
 * Wraps a meter read-out (a ValueBoxDisplay) that exists only while a meter from the same item
 * group is bound. Until then the display is null, and refreshImages, fontUpdated and syncFromMeter
 * all return early. resolveGroupPeers builds the read-out on the meter's hub and listens to the
 * meter's display, so meterSettingsChanged copies its mode, reduction mode and easing again.
 * releaseMeter undoes both listener links before dropping the read-out. Design changes arrive
 * through update: font keys go to fontInfo, the background key reloads the asset, and the easing
 * key re-syncs.
 */
#include "canvas/plots/MeterValueBoxDisplayComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/plots/MeterComponentBase.h"
#include "canvas/plots/PlotVocabulary.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
using QZ::Meters::ValueBoxDisplay;

// The font entries, the "disappearing" toggle and the text colour entry all use this group, so
// they are listed together.
const juce::String textGroup{"Text"};
} // namespace

MeterValueBoxDisplayComponent::MeterValueBoxDisplayComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, {}, {})
{
    // The text colour entry defaults to white and is tied to the read-out's textColourId.
    addColourEntry (CanvasIds::textColour.toString(), ValueBoxDisplay::textColourId, juce::Colours::white, "Colour",
                    textGroup);
}

MeterValueBoxDisplayComponent::~MeterValueBoxDisplayComponent()
{
    // Unhooks this item from the meter's display and the read-out from the meter's hub while both
    // objects still exist.
    releaseMeter();
    background = nullptr;
}

MeterComponentBase* MeterValueBoxDisplayComponent::getMeter() const
{
    // The weak reference yields null once the meter component has been deleted.
    return meter.get();
}

//==============================================================================
std::vector<Mavrel::SettableProperty> MeterValueBoxDisplayComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    fontInfo.appendSettableProperties (properties, textGroup);
    // Off by default, in the Text group.
    properties.push_back (Property::inGroup (configNode, DesignIds::disappearing, Property::toggle, false, textGroup));

    // The background picture is stored under normalImageA and labelled "Background" in the Assets
    // group.
    auto picture = Property::inGroup (configNode, PlotIds::normalImageA, Property::asset, {}, "Assets", "Background");
    picture.description = "The background of the value box display.";
    properties.push_back (std::move (picture));

    // The default "-" matches syncFromMeter, which treats "-" or empty text as "use the meter's
    // own easing".
    properties.push_back (
        Property::inGroup (configNode, PlotIds::rampTimeInSeconds, Property::number, "-", "Meter", "Easing (sec)"));
    return properties;
}

void MeterValueBoxDisplayComponent::update (const juce::Identifier& key)
{
    // fontInfo claims the font and size keys; a key it handles goes no further.
    if (fontInfo.handlePropertyChange (key))
        return;

    if (key == PlotIds::normalImageA)
    {
        const auto value = getStyleProperty (key);
        // A non-string value, such as a cleared entry, removes the background.
        background = value.isString() ? getCanvasState().getAssetForValue (value) : nullptr;
        refreshImages();
    }
    else if (key == PlotIds::rampTimeInSeconds)
    {
        // A number in the node overrides the meter's easing, and "-" restores it.
        syncFromMeter();
    }
}

void MeterValueBoxDisplayComponent::refreshImages()
{
    if (display == nullptr)
        return;

    const auto* drawable = background != nullptr ? background->getDrawable() : nullptr;
    // The read-out gets its own copy of the drawable. A missing asset, or one without a drawable,
    // clears the background.
    display->backgroundDrawable = drawable != nullptr ? drawable->createCopy() : nullptr;
    display->repaint();
}

void MeterValueBoxDisplayComponent::fontUpdated (FontInfo& font)
{
    // Only this item's own font matters, and only once a read-out exists.
    if (&font != &fontInfo || display == nullptr)
        return;

    const auto& asset = fontInfo.getFontAsset();

    if (asset == nullptr || !asset->isFont())
    {
        // With no asset, or an asset that is not a font, the read-out falls back to a default
        // juce::Font.
        display->valueFont = juce::Font();
    }
    else
    {
        const auto size = fontInfo.getFontSize();
        const auto height = display->getHeight();
        // Sizes above 1 are absolute heights; 1 or below is a fraction of the box height, so 0.5
        // on a 40-pixel box gives 20. While the box has no area, the raw size is used.
        display->valueFont = asset->getFont().withHeight (
            size > 1.0f || height <= 0 || display->getWidth() <= 0 ? size : size * (float) height);
    }

    display->repaint();
}

void MeterValueBoxDisplayComponent::resized()
{
    GuiItem::resized();

    // Replays the size key through fontInfo so that a relative size is worked out again against
    // the new height.
    if (fontInfo.getFontSize() <= 1.0f)
        fontInfo.handlePropertyChange (CanvasIds::fontSize);
}

bool MeterValueBoxDisplayComponent::isGroupedWith (const Mavrel::GuiItem& other) const
{
    // A property missing on both sides converts to empty text on each, so two ungrouped items also
    // compare equal.
    return other.getConfigNode()[CanvasIds::itemGroupIdentifier].toString()
           == configNode[CanvasIds::itemGroupIdentifier].toString();
}

//==============================================================================
bool MeterValueBoxDisplayComponent::acceptsGroupPeer (GuiItem& peer)
{
    return dynamic_cast<MeterComponentBase*> (&peer) != nullptr;
}

void MeterValueBoxDisplayComponent::resolveGroupPeers (GuiItem& peer)
{
    auto* newMeter = dynamic_cast<MeterComponentBase*> (&peer);

    if (newMeter == nullptr)
        return;

    // Any earlier meter and read-out are let go before the new ones are bound.
    releaseMeter();
    meter = newMeter;

    // Peak mode is only a starting value; syncFromMeter then copies the meter's own mode.
    display = std::make_unique<ValueBoxDisplay> (ValueBoxDisplay::live, newMeter->getMeterHub(),
                                                 QZ::Meters::Display::Mode::peak);
    // From now on, setting changes on the meter reach meterSettingsChanged.
    newMeter->getDisplay().addListener (this);
    syncFromMeter();

    display->fontHeightFraction = 0.0f;
    display->setColour (ValueBoxDisplay::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (*display);
    // Calling resized lays out the new child and reapplies a relative font size to its height.
    resized();
    display->repaint();

    // A node without a parent skips rebinding and styling.
    if (configNode.getParent().isValid())
    {
        rebindParameter();
        configureStyle();
    }
}

void MeterValueBoxDisplayComponent::releaseGroupPeers (GuiItem& peer)
{
    // Releasing any other peer leaves the binding untouched.
    if (auto* bound = meter.get(); bound != nullptr && bound == &peer)
        releaseMeter();
}

void MeterValueBoxDisplayComponent::releaseMeter()
{
    if (auto* bound = meter.get())
    {
        bound->getDisplay().removeListener (this);

        // The hub stops calling the read-out before any of it goes.
        if (display != nullptr)
            bound->getMeterHub().removeListener (display.get());
    }

    meter = nullptr;
    display.reset();
}

void MeterValueBoxDisplayComponent::syncFromMeter()
{
    auto* bound = meter.get();

    // The meter may already be deleted, or no read-out bound yet.
    if (bound == nullptr || display == nullptr)
        return;

    auto& meterDisplay = bound->getDisplay();
    display->setMode (meterDisplay.getMode());
    display->setReductionMode (meterDisplay.isReductionMode());

    // The node's own text, not the style's: empty or "-" takes the meter's easing.
    const auto easing = configNode[PlotIds::rampTimeInSeconds];
    const auto text = easing.toString();
    // Text "0.25" gives 0.25 seconds, while "-" or empty takes the meter's ramp time.
    auto seconds = text.isEmpty() || text == "-" ? meterDisplay.getRampTimeInSeconds() : (double) easing;

    if (!std::isfinite (seconds))
        seconds = meterDisplay.getRampTimeInSeconds();

    display->setRampTimeInSeconds (seconds);
}
} // namespace Tessavon::Pellomir
