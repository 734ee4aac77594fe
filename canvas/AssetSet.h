#pragma once

#include "canvas/Asset.h"
#include "canvas/ReferenceCountedObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace Tessavon::Pellomir
{
class CanvasBuilder;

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

    /** Sets the default of each named part to the built-in resource beside it (see BuiltInAssets);
        a name the built-ins lack leaves that default empty. Nothing once the builder is gone. */
    void setBuiltInDefaults (std::initializer_list<std::pair<const char*, const char*>> partsAndResources);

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
    juce::WeakReference<CanvasBuilder> builder;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (AssetSet)
};
} // namespace Tessavon::Pellomir
