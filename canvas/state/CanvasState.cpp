/*
 * Holds a plug-in's design state: the GUI design tree, a state tree with a properties branch, an
 * editor settings tree and a separate extern property tree. Alongside these sits an asset store
 * that every CanvasState alive at the same time shares. Paths of ":"-separated parts reach
 * properties and nodes in these trees. Tree and processor callbacks become calls on this object's
 * listeners; processor changes reported off the message thread are gathered into bits and passed
 * on when a notifier fires. createDesignState and loadDesignState write and read the whole state,
 * with assets zipped under their content digest, and the built-in fonts are stored on first use of
 * the store.
 */
#include "canvas/state/CanvasState.h"

#include "canvas/state/BuiltInAssets.h"
#include "canvas/state/DefaultDesignTree.h"
#include "canvas/state/DesignStateArchive.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "common/StateCaps.h"
#include "common/StoredValue.h"
#include "parameters/BypassParameter.h"
#include "parameters/MacroParameter.h"
#include "presets/Presets.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

namespace Tessavon::Pellomir
{
namespace
{
// A path starting with this part walks the GUI tree by node uuid; one starting with "extern" uses
// the extern properties; any other path uses the state tree's properties branch.
const juce::String guiPrefix{"gui"};
const juce::String externPrefix{"extern"};

// Processor changes gathered from other threads, one bit each.
enum GatheredChange
{
    // The latency bit is carried only alongside other changes, because a latency-only change is
    // dropped before gathering.
    latencyBit = 1,
    parameterInfoBit = 2,
    programBit = 4,
    nonParameterStateBit = 8
};

// Gives back the store while any holder keeps it alive; once every holder has released it, the
// next call makes a fresh, empty store. The spin lock makes concurrent first calls share one
// store.
std::shared_ptr<SharedAssetStorage> joinAssetStore()
{
    static juce::SpinLock lock;
    static std::weak_ptr<SharedAssetStorage> current;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto store = current.lock())
        return store;

    auto store = std::make_shared<SharedAssetStorage>();
    current = store;
    return store;
}

/** The ";"-separated revealed paths of a design state's text. */
juce::StringArray revealedPathsOf (const juce::String& text)
{
    juce::StringArray paths;
    paths.addTokens (text, ";", " ");
    return paths;
}

bool areRevealedPathsWithinCaps (const juce::StringArray& paths)
{
    // Both the number of paths and each single path must stay within their caps.
    return paths.size() <= Tessavon::StateCaps::maxRevealedKeys
           && std::all_of (paths.begin(), paths.end(),
                           [] (const juce::String& path) { return Tessavon::StateCaps::isPathWithinCap (path); });
}

juce::StringArray pathTokens (const juce::String& path)
{
    juce::StringArray tokens;
    tokens.addTokens (path, ":", "");
    // Passing false drops only truly empty tokens, so "a::b" and ":a:b" both give ["a", "b"].
    tokens.removeEmptyStrings (false);
    return tokens;
}

template <typename Predicate>
juce::ValueTree findInPreOrder (const juce::ValueTree& node, const Predicate& matches)
{
    // Depth-first, parent before children: the first match in that order wins, and an invalid tree
    // means no node matched.
    if (matches (node))
        return node;

    for (const auto& child : node)
        if (auto found = findInPreOrder (child, matches); found.isValid())
            return found;

    return {};
}

const juce::String builtInFontNames[] = {CanvasTexts::robotoMediumTtf,  CanvasTexts::robotoLightTtf,
                                         CanvasTexts::robotoRegularTtf, CanvasTexts::robotoItalicTtf,
                                         CanvasTexts::robotoBoldTtf,    CanvasTexts::robotoThinTtf,
                                         CanvasTexts::robotoBlackTtf};
} // namespace

CanvasState::CanvasState (juce::AudioProcessor& owner, BlockCounter counter)
    : Mavrel::MagicProcessorState (owner)
    , blockCounter (counter ? std::move (counter) : BlockCounter ([] { return std::uint64_t{0}; }))
    , externProperties (DesignIds::properties)
    , assetStore (joinAssetStore())
{
    // Only macro parameters marked for the final product and the bypass parameter pass the filter
    // into the parameter map.
    setParameterFilter (
        [] (juce::RangedAudioParameter& parameter)
        {
            if (auto* macro = dynamic_cast<MacroParameter*> (&parameter))
                if (macro->isUsedInFinalProduct())
                    return true;

            return parameter.getParameterID() == FxRack::BypassParameter::id;
        });
    parameters.update();

    guiTree.addListener (this);
    stateTree.addListener (this);
    editorTree.addListener (this);
    owner.addListener (this);

    // The weak reference makes a notifier that fires after destruction do nothing; the destructor
    // clears the master reference before cancelling.
    assetsChangedNotifier.setFunction (
        [weakThis = juce::WeakReference<CanvasState> (this)]
        {
            if (auto* state = weakThis.get())
                state->listeners.call ([] (Listener& l) { l.assetsChanged(); });
        });

    processorChangeNotifier.setFunction (
        [weakThis = juce::WeakReference<CanvasState> (this)]
        {
            if (auto* state = weakThis.get())
                state->deliverGatheredProcessorChanges();
        });
}

CanvasState::~CanvasState()
{
    if (processor != nullptr)
        processor->removeListener (this);

    guiTree.removeListener (this);
    stateTree.removeListener (this);
    editorTree.removeListener (this);
    masterReference.clear();
    processorChangeNotifier.cancel();
    assetsChangedNotifier.cancel();
}

juce::ValueTree CanvasState::createDefaultGUITree()
{
    return DefaultDesignTree::create();
}

//==============================================================================
juce::Value CanvasState::getPropertyAsValue (const juce::String& path, bool updateSynchronously)
{
    if (!StateCaps::isPathWithinCap (path))
        return {};

    const auto tokens = pathTokens (path);

    if (tokens.isEmpty())
        return {};

    // For example, "gui:abc:colour" gives steps ["abc", "colour"]: the child with uuid "abc" is
    // found, and a Value for its "colour" property is returned. Unlike other paths, this branch
    // creates no nodes and gives an empty Value for an unknown uuid.
    if (tokens[0] == guiPrefix)
    {
        const auto steps = pathTokens (path.fromFirstOccurrenceOf (":", false, false));

        if (steps.isEmpty())
            return {};

        auto node = guiTree;

        for (int i = 0; i < steps.size() - 1; ++i)
        {
            node = node.getChildWithProperty (CanvasIds::uuid, steps[i]);

            if (!node.isValid())
                return {};
        }

        return node.getPropertyAsValue (steps[steps.size() - 1], nullptr, false);
    }

    // Every token but the last names a child, made when missing. So "level:gain" makes child
    // "level" under properties and binds property "gain"; for "extern:a:b" the "extern" token also
    // becomes a child of the extern tree.
    auto node = tokens[0] == externPrefix ? externProperties
                                          : stateTree.getOrCreateChildWithName (DesignIds::properties, nullptr);

    for (int i = 0; i < tokens.size() - 1; ++i)
        node = node.getOrCreateChildWithName (tokens[i], nullptr);

    const juce::Identifier property (tokens[tokens.size() - 1]);

    // The property is created as void, so that it exists in the tree before the Value is bound to
    // it.
    if (!node.hasProperty (property))
        node.setProperty (property, {}, nullptr);

    return node.getPropertyAsValue (property, nullptr, updateSynchronously);
}

// Strips an optional leading tree-path identifier, picks the root from the first part, then
// follows uuids. For example, "gui:abc:colour" with withoutLastPart gives the guiTree child whose
// uuid is "abc". For paths without a prefix, every part is looked up as a uuid, and the first
// missing one gives an invalid tree.
juce::ValueTree CanvasState::getTreeForPath (const juce::String& path, bool withoutLastPart)
{
    juce::StringArray parts;
    parts.addTokens (path, ":", "");
    parts.removeEmptyStrings (true);

    if (withoutLastPart)
        parts.remove (parts.size() - 1);

    if (!parts.isEmpty() && parts[0] == CanvasTexts::valueTreePathIdentifier)
        parts.remove (0);

    if (parts.isEmpty())
        return {};

    juce::ValueTree tree;

    if (parts[0] == guiPrefix)
    {
        tree = guiTree;
        parts.remove (0);
    }
    else if (parts[0] == externPrefix)
    {
        tree = externProperties;
        parts.remove (0);
    }
    else
    {
        tree = stateTree.getOrCreateChildWithName (DesignIds::properties, nullptr);
    }

    for (const auto& part : parts)
    {
        tree = tree.getChildWithProperty (CanvasIds::uuid, part);

        if (!tree.isValid())
            break;
    }

    return tree;
}

void CanvasState::updateParameterMap()
{
    // After the map is rebuilt, the host is told that parameter info changed.
    Mavrel::MagicProcessorState::updateParameterMap();

    if (processor != nullptr)
        processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}

//==============================================================================
juce::ValueTree CanvasState::findNodeWithType (const juce::Identifier& type) const
{
    return findInPreOrder (guiTree, [&type] (const juce::ValueTree& node) { return node.hasType (type); });
}

juce::ValueTree CanvasState::findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const
{
    return findInPreOrder (guiTree, [&] (const juce::ValueTree& node)
                           { return node.hasProperty (property) && node.getProperty (property) == value; });
}

//==============================================================================
void CanvasState::storeBuiltInFontsOnce()
{
    // Unlocked fast path once the fonts have been stored.
    if (builtInFontsStored.load())
        return;

    // Held throughout, so that other threads find all the fonts or wait; the storing below comes
    // back here on this thread and returns at once.
    const juce::ScopedLock sl (assetStore->getLock());

    // The flag is set before any font is stored, so the re-entrant calls made while storing return
    // at once.
    if (builtInFontsStored.exchange (true))
        return;

    for (const auto& fontName : builtInFontNames)
        BuiltInAssets::createAsset (*this, fontName, Asset::none);
}

const std::shared_ptr<SharedAssetStorage>& CanvasState::getAssetStore() const
{
    // The fonts are part of what the store holds for every reader, made when first asked for.
    const_cast<CanvasState*> (this)->storeBuiltInFontsOnce();
    return assetStore;
}

Asset::Ptr CanvasState::storeAsset (Asset::Ptr asset)
{
    storeBuiltInFontsOnce();
    bool added = false;
    // Listeners hear about the store only when it reports a new entry; callers get back the
    // pointer that the store returns.
    auto stored = assetStore->store (asset, added);

    if (added)
        assetsChangedNotifier.trigger();

    return stored;
}

Asset::Ptr CanvasState::getAsset (const juce::String& key, bool create)
{
    if (key.isEmpty())
        return nullptr;

    storeBuiltInFontsOnce();

    if (auto found = assetStore->find (key))
        return found;

    // A blank asset made here is not put into the store.
    return create ? Asset::createBlank() : nullptr;
}

Asset::Ptr CanvasState::getAssetForValue (const juce::var& value)
{
    // A void value gives null; any other var is turned into a text key.
    return value.isVoid() ? nullptr : getAsset (value.toString(), false);
}

Asset::Ptr CanvasState::getFontAsset()
{
    storeBuiltInFontsOnce();
    const juce::ScopedLock sl (assetStore->getLock());

    // The first stored font whose name contains "Regular" and that still resolves to a font asset
    // wins; otherwise the built-in regular font is found or made.
    for (const auto& font : assetStore->getFonts())
        if (font.name.contains ("Regular"))
            if (auto asset = getAsset (font.contentHash, false); asset != nullptr && asset->isFont())
                return asset;

    return BuiltInAssets::createAsset (*this, CanvasTexts::robotoRegularTtf, Asset::none);
}

juce::String CanvasState::assetDigest (const void* data, size_t numBytes)
{
    // A Whirlpool digest (512 bits) written as hex text; it is the key under which assets are
    // stored and saved.
    return juce::Whirlpool (data, numBytes).toHexString();
}

//==============================================================================
void CanvasState::setCreatorPresets (ZibPresetMenu::Presets* presets)
{
    creatorPresets = presets;
    // Listeners are called at once, on the calling thread.
    listeners.call ([presets] (Listener& l) { l.presetManagerChanged (presets); });
}

ZibPresetMenu::Presets* CanvasState::getCreatorPresets() const
{
    return creatorPresets.get();
}

juce::StringArray CanvasState::getRevealedProperties() const
{
    // The revealed paths are guarded by the asset store's lock, the same lock that loadDesignState
    // holds while it replaces them.
    const juce::ScopedLock sl (assetStore->getLock());
    return revealedProperties;
}

void CanvasState::setRevealedProperties (const juce::StringArray& paths)
{
    const juce::ScopedLock sl (assetStore->getLock());
    revealedProperties = paths;
}

//==============================================================================
bool CanvasState::isInDesign (const juce::ValueTree& tree) const
{
    return tree == guiTree || tree.isAChildOf (guiTree);
}

void CanvasState::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == editorTree)
    {
        const auto value = tree.getProperty (property);
        listeners.call ([&] (Listener& l) { l.editorSettingChanged (property, value); });
        return;
    }

    const auto properties = stateTree.getOrCreateChildWithName (DesignIds::properties, nullptr);

    // Changes on the state tree itself or inside its properties branch are not reported; other
    // changes in the listened trees reach listeners as design property changes.
    if (tree == properties || tree.isAChildOf (properties) || tree == stateTree)
        return;

    listeners.call ([&] (Listener& l) { l.designPropertyChanged (tree, property); });
}

void CanvasState::valueTreeRedirected (juce::ValueTree& tree)
{
    // Assigning a new tree to one of these ValueTrees notifies its listeners through this
    // callback, so the assignments in loadDesignState arrive here. A redirect of the state tree is
    // not reported.
    if (tree == editorTree)
        listeners.call ([] (Listener& l) { l.editorSettingsReplaced(); });
    else if (tree == guiTree)
        listeners.call ([] (Listener& l) { l.designReplaced(); });
}

void CanvasState::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (isInDesign (parent))
        listeners.call ([] (Listener& l) { l.designStructureChanged(); });
}

void CanvasState::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (isInDesign (parent))
        listeners.call ([] (Listener& l) { l.designStructureChanged(); });
}

//==============================================================================
void CanvasState::audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessor::ChangeDetails& details)
{
    const auto onlyLatency =
        !details.parameterInfoChanged && !details.programChanged && !details.nonParameterStateChanged;

    // Changes that carry only latency reach no listener.
    if (onlyLatency)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        processorChangedOnMessageThread (details);
        return;
    }

    // fetch_or merges reports from several threads, so many changes before one delivery arrive as
    // a single combined call.
    gatheredChanges.fetch_or (
        (details.latencyChanged ? latencyBit : 0) | (details.parameterInfoChanged ? parameterInfoBit : 0)
        | (details.programChanged ? programBit : 0) | (details.nonParameterStateChanged ? nonParameterStateBit : 0));
    processorChangeNotifier.trigger();
}

void CanvasState::deliverGatheredProcessorChanges()
{
    // Takes and clears the bits at once. A later firing after the bits were already taken finds 0
    // and does nothing.
    const auto gathered = gatheredChanges.exchange (0);

    if (gathered == 0)
        return;

    const auto details = juce::AudioProcessor::ChangeDetails()
                             .withLatencyChanged ((gathered & latencyBit) != 0)
                             .withParameterInfoChanged ((gathered & parameterInfoBit) != 0)
                             .withProgramChanged ((gathered & programBit) != 0)
                             .withNonParameterStateChanged ((gathered & nonParameterStateBit) != 0);
    processorChangedOnMessageThread (details);
}

void CanvasState::processorChangedOnMessageThread (const juce::AudioProcessor::ChangeDetails& details)
{
    listeners.call ([&details] (Listener& l) { l.processorChanged (details); });
}
} // namespace Tessavon::Pellomir

//==============================================================================
namespace Tessavon::Pellomir
{
namespace
{
const juce::Identifier countedProperty{"Counted"};
const juce::Identifier dataProperty{"Data"};
const juce::Identifier nameProperty{"Name"};
const juce::Identifier layoutProperty{"Layout"};
const juce::Identifier defaultProperty{"Default"};
} // namespace

juce::ValueTree CanvasState::createDesignState()
{
    juce::ValueTree root (CanvasIds::canvasState);

    for (const auto& tree : {guiTree, stateTree, editorTree})
        if (tree.isValid())
            root.appendChild (tree.createCopy(), nullptr);

    juce::ValueTree assetsNode (CanvasIds::assets);
    assetsNode.setProperty (countedProperty, assetsCounted.load(), nullptr);

    const juce::ScopedLock sl (assetStore->getLock());

    assetStore->forEach (
        [&assetsNode] (const juce::String&, const Asset::Ptr& entry)
        {
            // Used when held by more than the store and this walk, undo histories not counted.
            const Asset::Ptr asset = entry;

            // The store and the local copy make 2 references. An asset held by the store, this
            // walk and one undo action counts 3 minus 1 holder, giving 2, so it is skipped. If a
            // component also holds it, that gives 4 minus 1, so it is written.
            if (asset == nullptr || asset->getReferenceCount() - asset->getNumHolders() <= 2 || !asset->hasContent()
                || asset->getData() == nullptr)
                return;

            // Each child is named by its content hash, the key that loadAssetsFrom checks on
            // reading.
            auto child = assetsNode.getOrCreateChildWithName (asset->getContentHash(), nullptr);
            child.setProperty (dataProperty, asset->getData()->bytes, nullptr);
            child.setProperty (nameProperty, asset->getName(), nullptr);
            child.setProperty (layoutProperty, asset->getLayout(), nullptr);
            child.setProperty (defaultProperty, asset->isDefault(), nullptr);
        });

    // The children are zipped into one property and then removed, so only the archive stays in the
    // tree.
    const auto zipped = DesignStateArchive::zip (assetsNode);

    for (int i = assetsNode.getNumChildren(); --i >= 0;)
        assetsNode.removeChild (i, nullptr);

    assetsNode.setProperty (CanvasIds::zippedAssets, zipped, nullptr);
    root.appendChild (assetsNode, nullptr);
    // Joined with ";", the separator that revealedPathsOf splits on.
    root.setProperty (CanvasIds::revealedProperties, revealedProperties.joinIntoString (";"), nullptr);
    return root;
}

bool CanvasState::loadDesignState (juce::ValueTree tree, const LoadFlags& flags)
{
    // Both checks run before anything changes, so a refused archive or over-cap paths return false
    // and leave the current state as it was.
    const auto revealed = revealedPathsOf (tree[CanvasIds::revealedProperties].toString());
    const auto assets = DesignStateArchive::readAssets (tree);

    if (assets.refused || !areRevealedPathsWithinCaps (revealed))
        return false;

    storeBuiltInFontsOnce();
    const juce::ScopedLock sl (assetStore->getLock());
    // The previous flag is restored at the end, so a load nested inside another keeps the outer
    // value.
    const auto wasLoading = loading.exchange (true);

    guiTree = createDefaultGUITree();

    if (flags.clearAssets)
        assetStore->clear();

    // Without an assets child the flag becomes false.
    assetsCounted.store ((bool) tree.getChildWithName (CanvasIds::assets).getProperty (countedProperty, false));

    if (assets.tree.isValid() && flags.loadAssets)
        loadAssetsFrom (assets.tree);

    if (auto design = tree.getChildWithName (DesignIds::magic); design.isValid())
    {
        // An assets child inside the loaded design is removed before that design becomes the GUI
        // tree.
        design.removeChild (design.getChildWithName (CanvasIds::assets), nullptr);
        guiTree = design;
    }
    else
    {
        guiTree = createDefaultGUITree();
    }

    const auto state = tree.getChildWithName (CanvasIds::state);
    // A missing state or editor tree is replaced by an empty tree of the right type.
    stateTree = state.isValid() ? state : juce::ValueTree (CanvasIds::state);

    const auto editor = tree.getChildWithName (DesignIds::editor);
    editorTree = editor.isValid() ? editor : juce::ValueTree (DesignIds::editor);

    // The closing reset (an invalid tree) keeps the paths the host state still needs.
    if (tree.isValid())
    {
        revealedProperties.clear();

        if (tree.hasProperty (CanvasIds::revealedProperties))
            revealedProperties = revealed;
    }

    loading.store (wasLoading);
    return true;
}

void CanvasState::loadAssetsFrom (const juce::ValueTree& assetsTree)
{
    for (const auto& child : assetsTree)
    {
        const auto key = child.getType().toString();

        // An entry whose key already holds an asset with content is skipped; a blank stored asset
        // is replaced.
        if (const auto stored = assetStore->find (key); stored != nullptr && stored->hasContent())
            continue;

        const auto* bytes = child[dataProperty].getBinaryData();

        // Entries without bytes or without a name are skipped.
        if (bytes == nullptr || child[nameProperty].isVoid())
            continue;

        const Asset::Ptr asset = new Asset (bytes->getData(), bytes->getSize(), child[nameProperty].toString(),
                                            StoredValue::toInt (child.getPropertyPointer (layoutProperty), 0),
                                            (bool) child.getProperty (defaultProperty, false));

        // The asset is stored only when the digest of its bytes matches the key it was saved
        // under; mismatched entries are dropped.
        if (asset->getContentHash() == key)
            storeAsset (asset);
    }
}

void CanvasState::getStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream out (destination, true);
    // Non-finite numbers are filtered out of the tree before it is written.
    StoredValue::withFiniteNumbersOnly (createDesignState()).writeToStream (out);
}

void CanvasState::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto tree = BinaryValueTreeGuard::read (data, (size_t) sizeInBytes);

    // Only a tree whose root is the canvas state type is loaded; both load flags are set to true.
    if (tree.isValid() && tree.hasType (CanvasIds::canvasState))
        loadDesignState (tree, {true, true});
}

void CanvasState::setStateInformation (const void* data, int sizeInBytes, juce::AudioProcessorEditor*)
{
    // The editor argument is ignored.
    setStateInformation (data, sizeInBytes);
}
} // namespace Tessavon::Pellomir
