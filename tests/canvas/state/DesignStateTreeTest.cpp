/*
 * Checks how CanvasState writes and reads its design state: the trees it keeps, the revealed
 * property paths, and assets held either as plain Assets children or as one zlib-compressed
 * ZippedAssets property. assetChild and designState build inputs, an asset child being typed by
 * its key and a design carrying a GUI tree under "magic", a state tree, an editor tree and
 * revealed paths. Tests load through loadDesignState with a {loadAssets, clearAssets} pair or
 * through setStateInformation, and read back through createDesignState, getStateInformation and
 * the getters.
 */
#include "canvas/state/DesignStateArchive.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::CanvasState;

// With no key the child is typed by the digest of its bytes, which a matching child must carry; an
// explicit key lets a test give a child a key its data does not match.
juce::ValueTree assetChild (const juce::MemoryBlock& bytes, const juce::String& name, const juce::String& key = {})
{
    juce::ValueTree child (key.isNotEmpty() ? key : CanvasState::assetDigest (bytes.getData(), bytes.getSize()));
    child.setProperty ("Data", bytes, nullptr).setProperty ("Name", name, nullptr);
    return child;
}

/** A design state tree with one item, a state value, an editor flag and the given assets node. */
juce::ValueTree designState (const juce::ValueTree& assets)
{
    juce::ValueTree root ("View");
    root.appendChild (juce::ValueTree ("Slider").setProperty ("parameter", "gain", nullptr), nullptr);
    juce::ValueTree design ("magic");
    design.appendChild (root, nullptr);
    design.appendChild (juce::ValueTree ("Assets"), nullptr); // the older place of the assets

    juce::ValueTree tree ("CanvasState");
    tree.setProperty ("RevealedProperties", "extern:inoutgain:linked;meter:peak", nullptr);
    tree.appendChild (design, nullptr);
    tree.appendChild (juce::ValueTree ("state").setProperty ("x", 1, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("Editor").setProperty ("presentationMode", false, nullptr), nullptr);

    if (assets.isValid())
        tree.appendChild (assets, nullptr);

    return tree;
}

// Marks the node Counted so a test can check the flag survives a round trip.
juce::ValueTree plainAssets (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree assets ("Assets");
    assets.setProperty ("Counted", true, nullptr);

    for (const auto& child : children)
        assets.appendChild (child, nullptr);

    return assets;
}

// Loads two assets but looks up only one, holding the result while the state is written; the
// output must zip just that asset, drop the older Assets node under magic, and a fresh CanvasState
// reading the blob must restore every tree, the flag, both paths and only the used asset.
TEST (DesignStateTree, RoundTripKeepsTreesPathsAndTheAssetsInUse)
{
    KestraTest::CanvasTestProcessor processor;
    const auto usedBytes = KestraTest::rectangleSvg (12, 12);
    const auto unusedBytes = KestraTest::rectangleSvg (13, 13);
    juce::MemoryBlock blob;
    juce::ValueTree written;
    {
        CanvasState state (processor, {});
        state.loadDesignState (
            designState (plainAssets ({assetChild (usedBytes, "used.svg"), assetChild (unusedBytes, "unused.svg")})),
            {true, true});
        const auto inUse = state.getAsset (CanvasState::assetDigest (usedBytes.getData(), usedBytes.getSize()), false);
        ASSERT_NE (inUse, nullptr);

        written = state.createDesignState();
        state.getStateInformation (blob);
    }

    const auto assetsNode = written.getChildWithName ("Assets");
    EXPECT_EQ (assetsNode.getNumChildren(), 0);
    EXPECT_TRUE ((bool) assetsNode["Counted"]);
    const auto* zipped = assetsNode["ZippedAssets"].getBinaryData();
    ASSERT_NE (zipped, nullptr);
    // A zlib stream with deflate's usual 32 KiB window starts with 0x78, which tells it from gzip,
    // whose streams start with 0x1f.
    EXPECT_EQ ((juce::uint8) (*zipped)[0], 0x78) << "a zlib header";
    EXPECT_FALSE (written.getChildWithName ("magic").getChildWithName ("Assets").isValid());

    // readAssets inflates the property back into a tree of asset children.
    const auto unzipped = Tessavon::Pellomir::DesignStateArchive::readAssets (written).tree;
    ASSERT_EQ (unzipped.getNumChildren(), 1) << "only the asset held outside the store is written";
    EXPECT_EQ (unzipped.getChild (0)["Name"].toString(), "used.svg");

    CanvasState restored (processor, {});
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (restored.getGuiTree().isEquivalentTo (written.getChildWithName ("magic")));
    EXPECT_EQ ((int) restored.getStateTree()["x"], 1);
    EXPECT_TRUE (restored.getEditorTree().hasProperty ("presentationMode"));
    EXPECT_TRUE (restored.areAssetsCounted());
    EXPECT_EQ (restored.getRevealedProperties(), juce::StringArray ("extern:inoutgain:linked", "meter:peak"));
    EXPECT_NE (restored.getAsset (CanvasState::assetDigest (usedBytes.getData(), usedBytes.getSize()), false), nullptr);
    EXPECT_EQ (restored.getAsset (CanvasState::assetDigest (unusedBytes.getData(), unusedBytes.getSize()), false),
               nullptr);
}

// wrongKey carries good's digest as its key but other's data, and nameless lacks a Name; only good
// may load, and its name shows the earlier mismatched child did not claim that key.
TEST (DesignStateTree, LoadsPlainAssetsThatMatchTheirKeys)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    const auto good = KestraTest::rectangleSvg (5, 5);
    const auto other = KestraTest::rectangleSvg (6, 6);
    const auto noName = KestraTest::rectangleSvg (7, 7);

    auto nameless = assetChild (noName, "x");
    nameless.removeProperty ("Name", nullptr);
    auto wrongKey = assetChild (other, "wrong key", CanvasState::assetDigest (good.getData(), good.getSize()));
    wrongKey.setProperty ("Data", other, nullptr);

    state.loadDesignState (designState (plainAssets ({wrongKey, assetChild (good, "good", ""), nameless})),
                           {true, true});

    const auto loaded = state.getAsset (CanvasState::assetDigest (good.getData(), good.getSize()), false);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getName(), "good") << "the mismatched child was skipped";
    EXPECT_EQ (state.getAsset (CanvasState::assetDigest (other.getData(), other.getSize()), false), nullptr);
    EXPECT_EQ (state.getAsset (CanvasState::assetDigest (noName.getData(), noName.getSize()), false), nullptr);
}

// A serialised tree whose root is not CanvasState is ignored, leaving the loaded design as it was.
TEST (DesignStateTree, IgnoresBlobsOfOtherTrees)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    state.loadDesignState (designState ({}), {false, false});
    const auto before = state.createDesignState();

    const auto magic = KestraTest::blockOf (juce::ValueTree ("magic"));
    state.setStateInformation (magic.getData(), (int) magic.getSize());
    EXPECT_TRUE (state.createDesignState().isEquivalentTo (before));
}

// A blank inside a path keeps "a b;c" as one path instead of splitting it at the semicolon.
// Loading an invalid tree is the closing reset: it keeps the paths but restores the default GUI
// tree and empties the state tree, while a real design without the property clears the paths.
TEST (DesignStateTree, ABlankInARevealedPathQuotesTheRest)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    auto tree = designState ({});
    tree.setProperty ("RevealedProperties", "a b;c", nullptr);
    state.loadDesignState (tree, {false, false});
    EXPECT_EQ (state.getRevealedProperties(), juce::StringArray ("a b;c"));

    state.loadDesignState ({}, {false, false});
    EXPECT_EQ (state.getRevealedProperties(), juce::StringArray ("a b;c")) << "the closing reset keeps the paths";
    EXPECT_TRUE (state.getGuiTree().isEquivalentTo (state.createDefaultGUITree()));
    EXPECT_EQ (state.getStateTree().getNumChildren() + state.getStateTree().getNumProperties(), 0);

    state.loadDesignState (juce::ValueTree ("CanvasState"), {false, false});
    EXPECT_TRUE (state.getRevealedProperties().isEmpty()) << "a design without paths has none";
}

// Two CanvasStates of one processor share an asset store, checked after every step through first.
// A load asking for assets fills it, a close with clearAssets false keeps it, and the last close,
// asking to clear, leaves zero assets and zero bytes.
TEST (DesignStateTree, EditorsShareTheEmbeddedAssetsUntilTheLastCloses)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState first (processor, {});
    CanvasState second (processor, {});
    const auto bytes = KestraTest::rectangleSvg (9, 9);
    const auto key = CanvasState::assetDigest (bytes.getData(), bytes.getSize());
    const auto embedded = designState (plainAssets ({assetChild (bytes, "embedded.svg")}));

    struct Step
    {
        CanvasState& state;
        bool open, loadAssets, clearAssets, expectStored;
    };

    const Step steps[] = {
        {second, true, false, false, false}, // a second editor's copy holds no assets
        {first, true, true, false, true},    // the first editor of the process loads them
        {second, true, false, false, true},  // another opening finds them in the store
        {first, false, false, false, true},  // closing one of two keeps the store
        {second, false, false, true, false}, // closing the last empties it
    };

    for (const auto& step : steps)
    {
        step.state.loadDesignState (step.open ? embedded.createCopy() : juce::ValueTree(),
                                    {step.loadAssets, step.clearAssets});
        EXPECT_EQ (first.getAsset (key, false) != nullptr, step.expectStored);
    }

    EXPECT_EQ (first.getAssetStore()->getNumAssets(), 0u);
    EXPECT_EQ (first.getAssetStore()->getTotalBytes(), 0);
}

// Each createDefaultGUITree call must give an equal but separate tree, so a slider added to one
// copy reaches neither another copy nor the next call. The rest pins the layout: Styles then View,
// a "default" style holding Nodes, Classes and Types, four named classes, and a grey root of
// integer size 800 x 600 with boolean resize flags.
TEST (DesignStateTree, DefaultDesignIsBareAndFresh)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    auto one = state.createDefaultGUITree();
    const auto two = state.createDefaultGUITree();
    EXPECT_TRUE (one.isEquivalentTo (two));

    auto view = one.getChildWithName ("View");
    view.appendChild (juce::ValueTree ("Slider"), nullptr);
    EXPECT_EQ (two.getChildWithName ("View").getNumChildren(), 0);
    EXPECT_EQ (state.createDefaultGUITree().getChildWithName ("View").getNumChildren(), 0);

    ASSERT_EQ (two.getNumChildren(), 2);
    EXPECT_EQ (two.getChild (0).getType().toString(), "Styles");
    EXPECT_EQ (two.getChild (1).getType().toString(), "View");
    const auto style = two.getChild (0).getChild (0);
    EXPECT_EQ (style["name"].toString(), "default");
    EXPECT_EQ (style.getChild (0).getType().toString() + style.getChild (1).getType().toString()
                   + style.getChild (2).getType().toString(),
               "NodesClassesTypes");

    juce::StringArray classNames;

    for (const auto& c : style.getChild (1))
        classNames.add (c.getType().toString());

    EXPECT_EQ (classNames, juce::StringArray ("plot-view", "nomargin", "group", "transparent"));
    EXPECT_TRUE (style.getChild (1).getChild (0)["border"].isInt());
    EXPECT_EQ (style.getChild (1).getChild (3)["background-color"].toString(), "transparentblack");

    const auto root = two.getChild (1);
    EXPECT_EQ (root["background-color"].toString(), "ff808080");
    EXPECT_TRUE (root["pos-width"].isInt());
    EXPECT_EQ ((int) root["pos-width"], 800);
    EXPECT_TRUE (root["pos-height"].isInt());
    EXPECT_EQ ((int) root["pos-height"], 600);
    EXPECT_TRUE (root["resizable"].isBool());
    EXPECT_TRUE (root["resize-corner"].isBool());
}
} // namespace
