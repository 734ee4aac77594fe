#pragma once

#include "canvas/state/Asset.h"
#include "canvas/state/ReferenceCountedObject.h"
#include "design/SettableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
class CanvasBuilder;
class GuiItem;

/** A part reference "prefix:part" split at its colon: (prefix, part); a text without a colon is
    (empty, text), and one with more than one colon (empty, empty). */
std::pair<juce::String, juce::String> splitAssetReference (const juce::String& reference);

/** The state pictures of one item: named parts ("NormalImageA" ... "DisabledImageB", "Mask"),
    each holding the asset the design chose or else a built-in default. Items address a part
    through a property named after the set, a colon and the part ("Assets Rotary:Mask"), whose
    value is the chosen asset's content hash. Message thread only. */
class AssetSet : public ReferenceCountedObject, public juce::AsyncUpdater
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AssetSet>;

    /** Bits of the part flag word. */
    enum PartFlags
    {
        firstPicture = 1,  // the four A parts
        secondPicture = 2, // the four B parts
        mask = 4           // "Mask"
    };

    /** Makes the parts of the flags, in the order first picture, second picture, mask; all empty. */
    AssetSet (CanvasBuilder& builder, int partFlags, const juce::String& name);

    /** Makes the named parts, in this order; all empty. */
    AssetSet (CanvasBuilder& builder, const juce::StringArray& parts, const juce::String& name);

    /** Empties every part (telling `onAssetChanged` of each that held an asset) and drops a
        pending update. */
    ~AssetSet() override;

    /** The picture of a state: the disabled part when disabled, else down, else over, else
        normal, of the first or second picture; the design's asset, else the default, else the
        normal part's. Null when none of these is set. */
    Asset::Ptr getAssetForState (bool over, bool down, bool secondPicture, bool disabled) const;

    /** True when the property names one of this set's parts. */
    bool matchesReference (const juce::Identifier& property) const;

    /** Puts the asset into the part the property names (the whole name when it carries no prefix
        of this set), tells `onAssetChanged` and schedules `onAssetsUpdated`; nothing when the part
        holds this very asset already. `part` receives the part's name. */
    void setFromReference (const juce::Identifier& property, Asset::Ptr asset, juce::Identifier& part);
    void setAsset (const juce::Identifier& property, Asset::Ptr asset);

    /** The built-in picture of a part, used while the design chooses none. */
    void setDefaultAsset (const juce::String& part, Asset::Ptr asset);

    /** Forgets every part's built-in picture. */
    void clearDefaults() { defaultAssets.clear(); }

    /** Sets the default of each named part to the built-in resource beside it (see BuiltInAssets),
        made with the layout when the store has none yet; a name the built-ins lack leaves that
        default empty. Nothing once the builder is gone. */
    void setBuiltInDefaults (std::initializer_list<std::pair<const char*, const char*>> partsAndResources,
                             int layout = Asset::none);

    /** The picture of the first part (the normal state): the design's asset, else the default;
        null for a set without parts or when the first part names another set. */
    Asset::Ptr getFirstAsset() const;

    /** The drawable of a part: the design's asset's, else the default's; null when neither has
        one. Callers copy it. */
    const juce::Drawable* findDrawable (const juce::String& part) const;

    /** Appends one asset-picker entry per part, in part order, keyed "prefix:part", with the part's
        label, the picture file patterns and the default's name; flags 2, plus 1 for the normal
        pictures and the mask, plus 4 when the set inherits its style. */
    void appendSettableProperties (std::vector<Mavrel::SettableProperty>& properties,
                                   const juce::ValueTree& node) const;

    /** Applies the item's style value of one of the set's keys: the stored asset it names, or
        none. Returns the part reference (the set's name and the part), empty for a key of no part
        of this set. */
    std::pair<juce::String, juce::String> assignSlotFromProperty (GuiItem& item, const juce::Identifier& key);

    /** The labels the inspector shows for the parts, parallel to the part names. */
    void setSlotLabels (const juce::StringArray& labels) { slotLabels = labels; }
    const juce::StringArray& getSlotLabels() const noexcept { return slotLabels; }

    /** The design's asset of a part; null when it has none. */
    Asset::Ptr getAsset (const juce::String& part) const { return assets[part]; }
    Asset::Ptr getDefaultAsset (const juce::String& part) const { return defaultAssets[part]; }

    /** The names followed by "On", "On Over", "On Down", "On Disabled". */
    static juce::StringArray appendOnStateNames (juce::StringArray names);

    void handleAsyncUpdate() override;

    const juce::String& getName() const noexcept { return name; }
    const juce::StringArray& getPartNames() const noexcept { return partNames; }
    const juce::HashMap<juce::String, Asset::Ptr>& getAssets() const noexcept { return assets; }
    CanvasBuilder* getBuilder() const { return builder.get(); }

    std::function<void (const juce::Identifier& part)> onAssetChanged;
    std::function<void()> onAssetsUpdated;

    /** Whether the set's properties are looked up with inheritance. */
    bool inheritsStyle = false;

private:
    juce::HashMap<juce::String, Asset::Ptr> assets{101};
    juce::HashMap<juce::String, Asset::Ptr> defaultAssets{101};
    juce::StringArray partNames;
    juce::StringArray slotLabels;
    juce::WeakReference<CanvasBuilder> builder;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (AssetSet)
};
} // namespace Tessavon::Pellomir
