/*
 * Shows one picture from a list of slots, or one filmstrip frame, chosen by a parameter's value or
 * by a bound node's state. update fills single slots from their keys, recountSlots sizes the list
 * from the binding, and setNumSlots trims it. updateMappedImage turns the value or state name into
 * currentIndex, which paint then draws. The attachment calls updateMappedImage on every change.
 */
#include "canvas/items/MappableImageComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ButtonComponentBase.h"
#include "canvas/items/ImageComponent.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String assetsGroup{"Assets"};

juce::Identifier slotKey (int index)
{
    // A slot's key is the mapped-asset prefix followed by the decimal index.
    return CanvasIds::mappedAssetPrefix + juce::String (index);
}
} // namespace

MappableImageComponent::MappableImageComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
}

MappableImageComponent::~MappableImageComponent()
{
    attachment.reset();
    slots.clear();
}

Asset::Ptr MappableImageComponent::getSlot (int index) const
{
    // An index outside the slots, including -1 for an unknown state, gives null.
    return juce::isPositiveAndBelow (index, getNumSlots()) ? slots[(size_t) index] : nullptr;
}

//==============================================================================
std::vector<Mavrel::SettableProperty> MappableImageComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();

    Property map (configNode, DesignIds::parameter, Property::parameter, {}, {});
    map.displayName = "Map";
    map.auxiliaryValue = CanvasIds::mapParameterToMappableImage.toString();
    properties.push_back (std::move (map));

    auto count =
        Property::inGroup (configNode, CanvasIds::numAssets, Property::number, 0, assetsGroup, "Number of Assets");
    count.description = "Sets the number of assets to map to the parameter. Ignored if a discrete parameter or "
                        "filmstrip is used.";
    properties.push_back (std::move (count));

    // Adds one picture entry per current slot, labelled from 1 with two digits: slot 0 is "Asset
    // 01" and slot 9 is "Asset 10".
    for (int i = 0; i < getNumSlots(); ++i)
        properties.push_back (Property::inGroup (configNode, slotKey (i), Property::asset, {}, assetsGroup,
                                                 "Asset " + juce::String (i + 1).paddedLeft ('0', 2)));

    return properties;
}

void MappableImageComponent::update (const juce::Identifier& property)
{
    const auto text = property.toString();

    if (text.startsWith (CanvasIds::mappedAssetPrefix))
    {
        // The index is the key's trailing number; indices outside 0 to 4095 are ignored.
        const auto index = text.getTrailingIntValue();

        if (index < 0 || index >= maximumSlots)
            return;

        const auto asset = getAssetForProperty (getStyleProperty (property));

        // Only a picture grows the list, to index + 1; clearing a key beyond the current slots
        // changes nothing.
        if (asset != nullptr && index >= getNumSlots())
            slots.resize ((size_t) index + 1);

        if (index < getNumSlots())
            slots[(size_t) index] = asset;

        if (!isApplyingProperties())
            repaint();
    }
    else if (property == CanvasIds::numAssets)
    {
        recountSlots();
    }
}

//==============================================================================
juce::StringArray MappableImageComponent::getBoundStates() const
{
    const auto text = builder.getStylesheet().getStyleProperty (CanvasIds::guiItemAvailableStates, connectedNode);
    return juce::StringArray::fromTokens (text.toString(), ";", "");
}

void MappableImageComponent::refreshImages()
{
    recountSlots();
    repaint();
}

void MappableImageComponent::recountSlots()
{
    auto count = getNumSlots();

    // The count is chosen in this order: a filmstrip gives 0; a discrete parameter gives its
    // steps, capped at 4,096; a continuous one gives "NumAssets" truncated, when that is at least
    // 1; a bound node gives its number of state names; otherwise the count stays as it is.
    if ((bool) getStyleProperty (CanvasIds::useFilmstrips))
    {
        count = 0;
    }
    else if (auto* parameter = getCanvasState().getParameter (parameterId))
    {
        if (parameter->isDiscrete())
            count = juce::jlimit (0, maximumSlots, parameter->getNumSteps());
        else if (const auto wanted = getStyleNumber (CanvasIds::numAssets); wanted >= 1.0)
            count = (int) juce::jmin ((double) maximumSlots, wanted);
    }
    else if (connectedNode.isValid())
    {
        count = juce::jmin (maximumSlots, getBoundStates().size());
    }

    setNumSlots (count);
}

void MappableImageComponent::setNumSlots (int count)
{
    const auto old = getNumSlots();
    slots.resize ((size_t) count);

    // Keys of dropped slots are removed from the highest index down, through the undo manager.
    if (count < old)
        for (int i = old; --i >= count;)
            configNode.removeProperty (slotKey (i), canvasBuilder.getUndoManager());

    // A changed count is reported to the builder, because the slot entries in
    // getSettableProperties follow it.
    if (count != old)
        canvasBuilder.updateSelectedNodeAsync();

    updateMappedImage();
}

void MappableImageComponent::updateParameter (const juce::String& id)
{
    attachment.reset();
    auto* parameter = getCanvasState().getParameter (id);
    macroWatch.follow (parameter);

    // Without a parameter, a bound node still decides the count; otherwise only the index is
    // recomputed, which drops to 0.
    if (parameter == nullptr)
    {
        if (connectedNode.isValid())
            recountSlots();
        else
            updateMappedImage();

        return;
    }

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float) { updateMappedImage(); }, nullptr);
    // Slots are counted before the initial update so that the first index is based on the new
    // count.
    recountSlots();
    attachment->sendInitialUpdate();
}

void MappableImageComponent::updateMappedImage()
{
    auto index = 0;

    if (auto* parameter = getCanvasState().getParameter (parameterId))
    {
        const auto count = usesFilmstrip() ? getNumFilmstripFrames() : getNumSlots();
        // The value spans indices 0 to count - 1: with 5 slots, a value of 0.6 gives round(2.4) =
        // 2; with fewer than two slots the index is 0.
        const auto last = count >= 2 ? count - 1 : 0;
        index = juce::roundToInt (parameter->getValue() * (float) last);
    }
    else if (connectedNode.isValid())
    {
        // A state missing from the list gives -1, which selects no slot.
        index = getBoundStates().indexOf (connectedNode[CanvasIds::guiItemState].toString());
    }

    if (index == currentIndex)
        return;

    currentIndex = index;
    repaint();
}

//==============================================================================
juce::ReferenceCountedArray<Asset> MappableImageComponent::getUsedAssets (bool recursive)
{
    auto used = GuiItem::getUsedAssets (recursive);

    for (const auto& slot : slots)
        if (slot != nullptr)
            used.add (slot);

    return used;
}

void MappableImageComponent::paint (juce::Graphics& g)
{
    GuiItem::paint (g);

    if (usesFilmstrip())
    {
        const auto frame = ButtonComponentBase::getFilmstripFrame (*this, currentIndex);

        if (frame.isValid())
        {
            g.drawImage (frame, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
            return;
        }
    }
    else if (const auto asset = getSlot (currentIndex))
    {
        asset->drawWithin (g, getLocalBounds().toFloat());
        return;
    }

    // Outside edit mode nothing is drawn when no picture is available.
    if (canvasBuilder.isEditModeOn())
        ImageComponent::drawMissingPictureCross (g, getWidth(), getHeight());
}
} // namespace Tessavon::Pellomir
