#pragma once

#include "canvas/GuiItem.h"
#include "parameters/MacroDeletionWatch.h"

#include <memory>
#include <vector>

namespace Tessavon::Pellomir
{
/** A design item that shows one of several pictures ("Asset_0", "Asset_1", ...), or one frame of
    its filmstrip, chosen by the value of a parameter or macro or by the current state of a design
    item it is bound to. The number of slots follows a discrete parameter's steps, "NumAssets" for
    a continuous one, the bound item's state names, or is 0 with a filmstrip; slots beyond it lose
    their keys (undoably). At most 4,096 slots. Message thread only. */
class MappableImageComponent : public GuiItem
{
public:
    static constexpr int maximumSlots = 4096;

    MappableImageComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~MappableImageComponent() override;

    void paint (juce::Graphics& g) override;
    juce::Component* getWrappedComponent() override { return nullptr; }

    /** The common entries, "parameter" as "Map", "NumAssets" and one picture per slot. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** An "Asset_" key fills its slot (growing the list for a picture); "NumAssets" recounts. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    bool supportsFilmstrips() const override { return true; }
    void refreshImages() override;
    void assetsUpdated() override { recountSlots(); }
    void updateParameter (const juce::String& parameterId) override;
    void connectedNodePropertyChanged (const juce::Identifier&) override { updateMappedImage(); }

    /** The item's assets and the slots' pictures. */
    juce::ReferenceCountedArray<Asset> getUsedAssets (bool recursive) override;

    /** Chooses the slot (or frame) for the parameter's value or the bound item's state; 0 unbound. */
    void updateMappedImage();

    /** Sizes the slots to what the binding gives, removing the keys of the slots it drops. */
    void recountSlots();

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumSlots() const noexcept { return (int) slots.size(); }
    Asset::Ptr getSlot (int index) const;

private:
    juce::StringArray getBoundStates() const;
    void setNumSlots (int count);

    std::vector<Asset::Ptr> slots;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    MacroDeletionWatch macroWatch{[this] { attachment.reset(); }};
    int currentIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (MappableImageComponent)
};
} // namespace Tessavon::Pellomir
