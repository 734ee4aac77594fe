/*
 * Supplies a canvas item's property-panel entries, its filmstrip frame count, its type's display
 * name, style copying and its asset sets. copyStyleFrom reuses getSettableProperties, so whatever
 * the panel exposes for the target, except the parameter, is also what a style copy carries. An
 * asset property flows through updateAssetFromProperty, which falls back to the stylesheet,
 * resolves the reference in the canvas state via getAssetForProperty and stores the result in the
 * given set. getUsedAssets then gathers every set's assets plus the filmstrip asset.
 */
#include "canvas/GuiItem.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/LookKeys.h"
#include "canvas/VisibilityController.h"
#include "canvas/VisibilityHelper.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

#include <map>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String visibilityGroup{"Visibility"};
const juce::String descriptionGroup{"Description"};
const juce::String assetsGroup{"Assets"};

// Built once, on the first call. Both preset-menu types share one name, and types absent here,
// such as the bypass button, fall back to the base class's name in getTypeDisplayName.
const std::map<juce::Identifier, juce::String>& typeDisplayNames()
{
    namespace Types = CanvasIds::ItemTypes;

    static const std::map<juce::Identifier, juce::String> names{
        {DesignIds::view, "View"},
        {Types::slider, "Slider"},
        {Types::button, "Button"},
        {Types::alertButton, "Alert Button"},
        {Types::list, "List"},
        {Types::image, "Image"},
        {Types::toolTipBar, "Tooltip Bar"},
        {Types::meter, "Meter"},
        {Types::text, "Text"},
        {Types::gainReductionMeter, "Gain Reduction Meter"},
        {Types::manualButton, "Manual Button"},
        {Types::tessavonUrlButton, "Tessavon URL Button"},
        {Types::mappableImage, "Mappable Image"},
        {Types::guiButtonComponent, "GUI Button"},
        {Types::oscilloscope, "Oscilloscope"},
        {Types::impulseResponseLoader, "IR Loader"},
        {Types::presetMenu, "Preset Menu"},
        {Types::presetMenuV2, "Preset Menu"},
        {Types::presetMenuManage, "Preset Menu Manage"},
        {Types::presetMenuSave, "Preset Menu Save"},
        {Types::presetMenuNext, "Preset Menu Next"},
        {Types::presetMenuPrevious, "Preset Menu Previous"},
        {Types::listButton, "List Button"},
        {Types::cycleListButton, "Cycle List Button"},
        {Types::sliderListButton, "Slider List Button"},
        {Types::sliderListSlider, "Slider List Slider"},
        {Types::meterValueBoxDisplay, "Meter Value Box"},
        {Types::nameLabel, "Name Label"},
        {Types::valueBox, "Value Box"},
        {DesignIds::itemGroup, "Item Group"},
        {Types::inOutGainLinkButton, "I/O Gain Link Button"},
    };

    return names;
}
} // namespace

//==============================================================================
std::vector<Mavrel::SettableProperty> GuiItem::getSettableProperties() const
{
    std::vector<Property> properties;

    // Without a visibility controller, a null parameter and an invalid node are passed.
    VisibilityHelper::addItems (canvasBuilder, configNode, properties,
                                visibilityController != nullptr ? visibilityController->getControlParameter() : nullptr,
                                visibilityController != nullptr ? visibilityController->getControlItemNode()
                                                                : juce::ValueTree(),
                                visibilityGroup);

    properties.push_back (Property::inGroup (configNode, DesignIds::tooltip, Property::text, {}, descriptionGroup));

    // Items without filmstrip support get only the visibility and tooltip entries.
    if (!supportsFilmstrips())
        return properties;

    auto useFilmstrips = Property::inGroup (configNode, CanvasIds::useFilmstrips, Property::toggle, false, assetsGroup);
    // The three filmstrip entries below exist only when the toggle is on at build time, so
    // changing the toggle asks the builder to update the selected node. The weak reference makes
    // the call do nothing once the builder is gone.
    useFilmstrips.customValueFunction.function =
        [weakBuilder = juce::WeakReference<CanvasBuilder> (&canvasBuilder)] (const juce::var&)
    {
        if (auto* builder = weakBuilder.get())
            builder->updateSelectedNode (false);
    };
    properties.push_back (std::move (useFilmstrips));

    // Read through getStyleProperty, the same source that usesFilmstrip checks.
    if ((bool) getStyleProperty (CanvasIds::useFilmstrips))
    {
        properties.push_back (
            Property::inGroup (configNode, CanvasIds::filmstrip, Property::asset, {}, assetsGroup, "Filmstrip"));
        properties.push_back (Property::inGroup (configNode, CanvasIds::numImagesInFilmstrip, Property::number, 0,
                                                 assetsGroup, "Num Images"));
        properties.push_back (
            Property::inGroup (configNode, CanvasIds::flipFilmstrip, Property::toggle, false, assetsGroup, "Flip"));
    }

    return properties;
}

bool GuiItem::usesFilmstrip() const
{
    // False when the asset is missing or its drawable is not a DrawableImage, since only a bitmap
    // gives a valid image.
    return (bool) getStyleProperty (CanvasIds::useFilmstrips) && getFilmstripImage().isValid();
}

juce::Image GuiItem::getFilmstripImage() const
{
    if (filmstripAsset != nullptr)
        if (const auto* bitmap = dynamic_cast<const juce::DrawableImage*> (filmstripAsset->getDrawable()))
            return bitmap->getImage();

    return {};
}

int GuiItem::getNumFilmstripFrames() const
{
    // An explicit positive count wins; otherwise the frame count is taken from the aspect ratio by
    // integer division. Example: 640×64 gives 10 frames side by side, 64×640 gives 10 stacked,
    // 64×64 gives 1, 650×64 gives 10, and no image gives 0.
    if (numImagesInFilmstrip > 0)
        return numImagesInFilmstrip;

    const auto image = getFilmstripImage();
    const auto width = image.getWidth(), height = image.getHeight();

    if (height >= 1 && height < width)
        return width / height;

    return width >= 1 ? height / width : 0;
}

juce::String GuiItem::getTypeDisplayName() const
{
    const auto& names = typeDisplayNames();

    if (const auto found = names.find (configNode.getType()); found != names.end())
        return found->second;

    return Mavrel::GuiItem::getTypeDisplayName();
}

// The property list is this item's own, built once before copying starts, so the filmstrip entries
// are copied only when this item already has filmstrips on. A property missing in the source is
// removed here so the target matches, and every change goes through undoManager.
void GuiItem::copyStyleFrom (const GuiItem& source, juce::UndoManager* undoManager)
{
    const auto& sourceNode = source.getConfigNode();

    const auto copy = [&] (const juce::Identifier& name)
    {
        const auto& value = sourceNode[name];

        if (value.isVoid())
            configNode.removeProperty (name, undoManager);
        else
            configNode.setProperty (name, value, undoManager);
    };

    for (const auto& key : getLookKeys())
        copy (key);

    for (const auto& property : getSettableProperties())
        if (property.name != DesignIds::parameter)
            copy (property.name);

    // Colour names are copied only where both items have them.
    const auto sourceColours = source.getColourPropertyNames();

    for (const auto& name : getColourPropertyNames())
        if (sourceColours.contains (name))
            copy (name);
}

//==============================================================================
AssetSet::Ptr GuiItem::getAssetSet()
{
    // The first set, or null when none has been added.
    return assetSets.isEmpty() ? nullptr : assetSets.getFirst();
}

// The bool argument is unused. Null sets and null assets are skipped, and an asset held by two
// sets is added twice.
juce::ReferenceCountedArray<Asset> GuiItem::getUsedAssets (bool)
{
    juce::ReferenceCountedArray<Asset> used;

    for (auto* set : assetSets)
        if (set != nullptr)
            for (juce::HashMap<juce::String, Asset::Ptr>::Iterator it (set->getAssets()); it.next();)
                if (it.getValue() != nullptr)
                    used.add (it.getValue());

    if (filmstripAsset != nullptr)
        used.add (filmstripAsset);

    return used;
}

AssetSet::Ptr GuiItem::addAssetSet (AssetSet* set)
{
    assetSets.add (set);
    return set;
}

AssetSet::Ptr GuiItem::createAssetSet (int partFlags, const juce::String& name)
{
    // From here on the new set is held by the reference-counted array.
    return addAssetSet (new AssetSet (canvasBuilder, partFlags, name));
}

bool GuiItem::updateAssetFromProperty (AssetSet::Ptr set, const juce::Identifier& property, const juce::var& value)
{
    if (set == nullptr || !set->matchesReference (property))
        return false;

    // A non-empty string is taken as the reference; anything else falls back to the stylesheet's
    // value for the property on this node.
    const auto reference = value.isString() && value.toString().isNotEmpty()
                               ? value
                               : builder.getStylesheet().getStyleProperty (property, configNode, false);

    set->setAsset (property, getAssetForProperty (reference));

    // During a bulk property apply, images and look-and-feel are not refreshed for each asset; a
    // repaint is queued in every case.
    if (!isApplyingProperties())
    {
        refreshImages();
        lookAndFeelChanged();
    }

    repaint();
    return true;
}

Asset::Ptr GuiItem::getAssetForProperty (const juce::var& value) const
{
    // A non-string value gives no asset.
    return value.isString() ? getCanvasState().getAsset (value.toString(), true) : nullptr;
}
} // namespace Tessavon::Pellomir
