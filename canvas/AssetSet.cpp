/*
 * Keeps the pictures of one item in two maps keyed by part name: the assets the design chose and
 * the built-in defaults. Every lookup tries the design's asset first and then the default.
 * Properties named "set:part" reach a part through setFromReference, which calls onAssetChanged at
 * once and coalesces onAssetsUpdated into a single asynchronous call. Inspector entries come from
 * partNames in order, paired by index with slotLabels.
 */
#include "canvas/AssetSet.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/GuiItem.h"
#include "canvas/state/BuiltInAssets.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
std::pair<juce::String, juce::String> splitAssetReference (const juce::String& reference)
{
    // For example, "Rotary:Mask" becomes ("Rotary", "Mask"), "Mask" becomes ("", "Mask"), and
    // "a:b:c" yields an empty pair.
    const auto parts = juce::StringArray::fromTokens (reference, ":", {});

    if (parts.size() == 2)
        return {parts[0], parts[1]};

    if (parts.size() == 1)
        return {{}, parts[0]};

    return {};
}

namespace
{
const juce::String normalImage{"NormalImage"};
const juce::String overImage{"OverImage"};
const juce::String downImage{"DownImage"};
const juce::String disabledImage{"DisabledImage"};
const juce::String maskPart{"Mask"};

const juce::StringArray& stateParts()
{
    // Built once on first use; this order (normal, over, down, disabled) fixes the order of the
    // parts within each picture.
    static const juce::StringArray parts{normalImage, overImage, downImage, disabledImage};
    return parts;
}
} // namespace

AssetSet::AssetSet (CanvasBuilder& owner, int partFlags, const juce::String& setName)
    : builder (&owner)
    , name (setName)
{
    // For example, flags 5 (firstPicture | mask) give NormalImageA, OverImageA, DownImageA,
    // DisabledImageA and Mask.
    if ((partFlags & firstPicture) != 0)
        for (const auto& part : stateParts())
            partNames.add (part + "A");

    if ((partFlags & secondPicture) != 0)
        for (const auto& part : stateParts())
            partNames.add (part + "B");

    if ((partFlags & mask) != 0)
        partNames.add (maskPart);

    // Each part is entered with a null asset so that assets.contains recognises it as a part
    // before anything is chosen.
    for (const auto& part : partNames)
        assets.set (part, nullptr);
}

AssetSet::AssetSet (CanvasBuilder& owner, const juce::StringArray& parts, const juce::String& setName)
    : partNames (parts)
    , builder (&owner)
    , name (setName)
{
    for (const auto& part : partNames)
        assets.set (part, nullptr);
}

AssetSet::~AssetSet()
{
    // Setting a part that is already null returns early, so only parts that held an asset notify;
    // the pending update this triggers is then cancelled so onAssetsUpdated never runs for a
    // destroyed set.
    for (const auto& part : partNames)
        setAsset (part, nullptr);

    cancelPendingUpdate();
}

Asset::Ptr AssetSet::getAssetForState (bool over, bool down, bool secondPicture, bool disabled) const
{
    const juce::String suffix (secondPicture ? "B" : "A");
    // Disabled wins over down, and down over over; for example, over and down with the second
    // picture gives "DownImageB", and if that part has neither an asset nor a default the result
    // falls back to "NormalImageB".
    const auto& state = disabled ? disabledImage : down ? downImage : over ? overImage : normalImage;

    const auto lookUp = [this] (const juce::String& part)
    {
        auto asset = assets[part];
        return asset != nullptr ? asset : defaultAssets[part];
    };

    if (auto asset = lookUp (state + suffix))
        return asset;

    return lookUp (normalImage + suffix);
}

bool AssetSet::matchesReference (const juce::Identifier& property) const
{
    const auto text = property.toString();
    const auto prefix = name + ":";

    // For a set named "Rotary", "Rotary:Mask" matches only while Mask is a key of the assets map.
    return text.startsWith (prefix) && assets.contains (text.fromFirstOccurrenceOf (prefix, false, false));
}

void AssetSet::setFromReference (const juce::Identifier& property, Asset::Ptr asset, juce::Identifier& part)
{
    const auto text = property.toString();
    // fromFirstOccurrenceOf returns empty when the prefix is missing, so the whole property text
    // is then used as the part name.
    auto partName = text.fromFirstOccurrenceOf (name + ":", false, false);

    if (partName.isEmpty())
        partName = text;

    part = juce::Identifier (partName);

    // An unknown part joins the assets map but not partNames, so it gets no inspector entry.
    if (!assets.contains (partName))
        assets.set (partName, nullptr);

    // Pointers are compared, so assigning the same asset again triggers no notification.
    if (assets[partName] == asset)
        return;

    assets.set (partName, asset);

    if (onAssetChanged)
        onAssetChanged (part);

    // Several changes within one message-loop turn produce a single handleAsyncUpdate call.
    triggerAsyncUpdate();
}

void AssetSet::setAsset (const juce::Identifier& property, Asset::Ptr asset)
{
    juce::Identifier part;
    setFromReference (property, std::move (asset), part);
}

void AssetSet::setDefaultAsset (const juce::String& part, Asset::Ptr asset)
{
    defaultAssets.set (part, std::move (asset));
}

void AssetSet::setBuiltInDefaults (std::initializer_list<std::pair<const char*, const char*>> partsAndResources,
                                   int layout)
{
    auto* owner = builder.get();

    // The builder is held weakly, so it becomes null once the builder is destroyed.
    if (owner == nullptr)
        return;

    for (const auto& [part, resource] : partsAndResources)
        setDefaultAsset (part, BuiltInAssets::createAsset (owner->getCanvasState(), resource, layout));
}

Asset::Ptr AssetSet::getFirstAsset() const
{
    // Part names normally carry no colon and split to an empty prefix; a set without parts yields
    // an empty part, which finds nothing.
    const auto [prefix, part] = splitAssetReference (partNames[0]);

    if (prefix.isNotEmpty() && prefix != name)
        return nullptr;

    auto asset = assets[part];
    return asset != nullptr ? asset : defaultAssets[part];
}

const juce::Drawable* AssetSet::findDrawable (const juce::String& part) const
{
    // A design asset without a drawable does not block the fallback: the default's drawable is
    // used instead.
    if (const auto asset = assets[part]; asset != nullptr && asset->getDrawable() != nullptr)
        return asset->getDrawable();

    const auto fallback = defaultAssets[part];
    return fallback != nullptr ? fallback->getDrawable() : nullptr;
}

void AssetSet::appendSettableProperties (std::vector<Mavrel::SettableProperty>& properties,
                                         const juce::ValueTree& node) const
{
    for (int i = 0; i < partNames.size(); ++i)
    {
        const auto& part = partNames[i];
        const auto fallback = defaultAssets[part];

        Mavrel::SettableProperty entry (node, juce::Identifier (name + ":" + part), Mavrel::SettableProperty::asset,
                                        fallback != nullptr ? juce::var (fallback->getContentHash()) : juce::var(), {});
        entry.texts = {"*.svg", "*.png", "*.jpg", "*.jpeg"};
        entry.group = name;
        // StringArray returns an empty string for an index past its end, so missing labels show as
        // empty.
        entry.displayName = slotLabels[i];

        const auto isNormalOrMask = part == normalImage + "A" || part == normalImage + "B" || part == maskPart;
        // For example, NormalImageA in an inheriting set gets 2 | 1 | lookUpWithInheritance, while
        // OverImageA in a non-inheriting set gets just 2.
        entry.flags =
            2 | (isNormalOrMask ? 1 : 0) | (inheritsStyle ? Mavrel::SettableProperty::lookUpWithInheritance : 0);
        properties.push_back (std::move (entry));
    }
}

std::pair<juce::String, juce::String> AssetSet::assignSlotFromProperty (GuiItem& item, const juce::Identifier& key)
{
    if (!matchesReference (key))
        return {};

    const auto value = item.getStyleProperty (key, inheritsStyle);
    // A value that is not a string clears the part, because a null asset is stored.
    const auto asset = value.isString() ? item.getCanvasState().getAssetForValue (value) : nullptr;

    juce::Identifier part;
    setFromReference (key, asset, part);
    return {name, part.toString()};
}

juce::StringArray AssetSet::appendOnStateNames (juce::StringArray names)
{
    names.addArray (CanvasTexts::onStates());
    return names;
}

void AssetSet::handleAsyncUpdate()
{
    if (onAssetsUpdated)
        onAssetsUpdated();
}
} // namespace Tessavon::Pellomir
