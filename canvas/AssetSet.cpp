#include "canvas/AssetSet.h"

#include "canvas/BuiltInAssets.h"
#include "canvas/CanvasBuilder.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::String normalImage{"NormalImage"};
const juce::String overImage{"OverImage"};
const juce::String downImage{"DownImage"};
const juce::String disabledImage{"DisabledImage"};
const juce::String maskPart{"Mask"};

const juce::StringArray& stateParts()
{
    static const juce::StringArray parts{normalImage, overImage, downImage, disabledImage};
    return parts;
}
} // namespace

AssetSet::AssetSet (CanvasBuilder& owner, int partFlags, const juce::String& setName)
    : builder (&owner)
    , name (setName)
{
    if ((partFlags & firstPicture) != 0)
        for (const auto& part : stateParts())
            partNames.add (part + "A");

    if ((partFlags & secondPicture) != 0)
        for (const auto& part : stateParts())
            partNames.add (part + "B");

    if ((partFlags & mask) != 0)
        partNames.add (maskPart);

    for (const auto& part : partNames)
        assets.set (part, nullptr);
}

AssetSet::~AssetSet()
{
    for (const auto& part : partNames)
        setAsset (part, nullptr);

    cancelPendingUpdate();
}

Asset::Ptr AssetSet::getAssetForState (bool over, bool down, bool secondPicture, bool disabled) const
{
    const juce::String suffix (secondPicture ? "B" : "A");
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

    return text.startsWith (prefix) && assets.contains (text.fromFirstOccurrenceOf (prefix, false, false));
}

void AssetSet::setFromReference (const juce::Identifier& property, Asset::Ptr asset, juce::Identifier& part)
{
    const auto text = property.toString();
    auto partName = text.fromFirstOccurrenceOf (name + ":", false, false);

    if (partName.isEmpty())
        partName = text;

    part = juce::Identifier (partName);

    if (!assets.contains (partName))
        assets.set (partName, nullptr);

    if (assets[partName] == asset)
        return;

    assets.set (partName, asset);

    if (onAssetChanged)
        onAssetChanged (part);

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

void AssetSet::setBuiltInDefaults (std::initializer_list<std::pair<const char*, const char*>> partsAndResources)
{
    auto* owner = builder.get();

    if (owner == nullptr)
        return;

    for (const auto& [part, resource] : partsAndResources)
        setDefaultAsset (part, BuiltInAssets::createAsset (owner->getCanvasState(), resource, Asset::none));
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
