#pragma once

#include "canvas/state/Asset.h"
#include "canvas/state/SharedAssetStorage.h"
#include "design/state/MagicProcessorState.h"
#include "widgets/audio/AsyncHelper.h"

#include "compat/ListenerList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace ZibPresetMenu
{
class Presets;
}

namespace Tessavon::Pellomir
{
/** The design state of the plug-in: the editor's design, its values, the editor settings, the
    "extern" values that live outside the design, the paths the host state reveals, and the
    process-wide asset store. Editors come and go; the state lives as long as the rack.

    Threads: construction where the rack is built. Listener calls, tree callbacks and the posted
    processor changes run on the message thread. audioProcessorChanged may come from any thread;
    getPropertyAsValue, getStateInformation and setStateInformation run on the thread that calls
    them (a host saving or restoring). Design loads and saves hold the asset store's lock, which
    every store lookup takes too.

    The built-in fonts join the store on the state's first use of it (a lookup, a store, a design
    load or getAssetStore), not at construction: a state that never reaches its assets, as in a
    plug-in without an editor, makes no typeface. Saving never needs them (unused fonts are not
    saved). */
class CanvasState : public Mavrel::MagicProcessorState,
                    public juce::ValueTree::Listener,
                    public juce::AudioProcessorListener
{
public:
    using BlockCounter = std::function<std::uint64_t()>;
    using SharedAssetStorage = Pellomir::SharedAssetStorage;

    /** What the canvas state tells the items; every call comes on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void editorSettingChanged (const juce::Identifier& /*property*/, const juce::var& /*newValue*/) {}
        virtual void editorSettingsReplaced() {}
        virtual void designReplaced() {}
        virtual void designPropertyChanged (juce::ValueTree& /*tree*/, const juce::Identifier& /*property*/) {}
        virtual void designStructureChanged() {}
        virtual void processorChanged (const juce::AudioProcessor::ChangeDetails& /*details*/) {}
        virtual void assetsChanged() {}
        virtual void presetManagerChanged (ZibPresetMenu::Presets* /*presets*/) {}
    };

    struct LoadFlags
    {
        bool loadAssets = false;
        bool clearAssets = false;
    };

    CanvasState (juce::AudioProcessor& processor, BlockCounter blockCounter);
    ~CanvasState() override;

    //==============================================================================
    /** The bare default design: one style with four classes and an empty 800 x 600 root view. */
    juce::ValueTree createDefaultGUITree() override;

    /** The value at a path: "gui:" + Uuid steps names a design property (never created),
        "extern:..." a value of the state's own extern tree, anything else a value under the state
        tree's "Properties"; missing nodes and properties of the last two are created. A path of
        more parts than StateCaps allows names nothing (an invalid value). */
    juce::Value getPropertyAsValue (const juce::String& path, bool updateSynchronously = false) override;

    /** The node a path names, each part after the start a child's Uuid: "gui" starts at the
        design, "extern" at the extern tree, anything else at the state tree's "Properties" (made
        when missing) and counts as the first step. A leading value-tree path marker and empty
        parts are skipped; `withoutLastPart` leaves the last part out. Invalid when a step fails. */
    juce::ValueTree getTreeForPath (const juce::String& path, bool withoutLastPart);

    /** Appends the design state tree in JUCE's binary format. */
    void getStateInformation (juce::MemoryBlock& destination) override;

    /** Loads a "CanvasState" blob with its assets, clearing the store first; other data changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes);
    void setStateInformation (const void* data, int sizeInBytes, juce::AudioProcessorEditor*) override;

    /** Rebuilds the parameter lookup and tells the host that the parameter info changed. */
    void updateParameterMap() override;

    //==============================================================================
    /** The first node of the design, depth first in pre-order, of that type; invalid when none. */
    juce::ValueTree findNodeWithType (const juce::Identifier& type) const;

    /** The first node of the design, depth first in pre-order, whose property equals the value. */
    juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const;

    //==============================================================================
    /** Stores an asset with content unless one with its hash is stored; returns the stored one. */
    Asset::Ptr storeAsset (Asset::Ptr asset);
    Asset::Ptr addAsset (Asset::Ptr asset) { return storeAsset (std::move (asset)); }

    /** The stored asset under the key; when absent a new blank asset if `create`, else null. */
    Asset::Ptr getAsset (const juce::String& key, bool create);

    /** The stored asset whose hash is the value's text; null for a void value. */
    Asset::Ptr getAssetForValue (const juce::var& value);

    /** The first stored font whose name contains "Regular", else the built-in regular Roboto. */
    Asset::Ptr getFontAsset();

    /** The Whirlpool digest of the bytes as 128 lower-case hexadecimal digits. */
    static juce::String assetDigest (const void* data, size_t numBytes);

    //==============================================================================
    /** The design state tree: design, state and Editor trees, revealed paths and the assets in use. */
    juce::ValueTree createDesignState();

    /** Takes over a design state tree (or resets to the default design for an invalid one);
        false, changing nothing, for a tree whose assets or revealed paths break the caps. */
    bool loadDesignState (juce::ValueTree tree, const LoadFlags& flags);

    //==============================================================================
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Keeps a weak reference to the creator's preset manager and tells the listeners. */
    void setCreatorPresets (ZibPresetMenu::Presets* presets);
    ZibPresetMenu::Presets* getCreatorPresets() const;

    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    const BlockCounter& getBlockCounter() const noexcept { return blockCounter; }
    juce::ValueTree getExternProperties() const { return externProperties; }
    bool isLoading() const noexcept { return loading.load(); }

    juce::StringArray getRevealedProperties() const;
    void setRevealedProperties (const juce::StringArray& paths);

    bool areAssetsCounted() const noexcept { return assetsCounted.load(); }
    void setAssetsCounted (bool counted) noexcept { assetsCounted.store (counted); }

    /** The shared store, holding the built-in fonts from the first call on. */
    const std::shared_ptr<SharedAssetStorage>& getAssetStore() const;

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    /** Any thread: a change of latency alone is dropped at once; others reach the listeners on the
        message thread, several from other threads gathered into one call. */
    void audioProcessorChanged (juce::AudioProcessor* processor,
                                const juce::AudioProcessor::ChangeDetails& details) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

private:
    void processorChangedOnMessageThread (const juce::AudioProcessor::ChangeDetails& details);
    void deliverGatheredProcessorChanges();
    bool isInDesign (const juce::ValueTree& tree) const;
    void loadAssetsFrom (const juce::ValueTree& assetsTree);
    void storeBuiltInFontsOnce();

    BlockCounter blockCounter;
    std::atomic<bool> loading{false};
    juce::ValueTree externProperties;
    std::atomic<bool> assetsCounted{false};
    juce::StringArray revealedProperties;
    compat::ListenerList<Listener, juce::CriticalSection> listeners;
    std::shared_ptr<SharedAssetStorage> assetStore;
    std::atomic<bool> builtInFontsStored{false};
    QZ::AsyncHelper assetsChangedNotifier;
    juce::UndoManager undoManager{30000, 30};
    QZ::AsyncHelper processorChangeNotifier;
    std::atomic<int> gatheredChanges{0};
    juce::WeakReference<ZibPresetMenu::Presets> creatorPresets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CanvasState)
    JUCE_DECLARE_NON_COPYABLE (CanvasState)
};
} // namespace Tessavon::Pellomir
