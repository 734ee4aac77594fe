/*
 * Tests HaldrinAssetLoader, which loads a design held in a shared HaldrinEditorState into one
 * plug-in instance's CanvasState. The fixture builds a small design as a binary ValueTree with one
 * zipped PNG asset, keyed by its digest, and two canvas states over stub processors. Loaders are
 * opened and closed in turn to check that only the first open one unpacks assets, the last to
 * close empties the store, each works on its own copy, and a design that fails to parse leaves the
 * canvas alone and is parsed again.
 */
#include "plugin/editor/HaldrinAssetLoader.h"
#include "canvas/state/DesignStateArchive.h"

#include "support/StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::HaldrinAssetLoader;
using Tessavon::HaldrinEditorState;
using Tessavon::Pellomir::CanvasState;

// A 3 x 2 teal PNG; its digest names the asset inside the design.
juce::MemoryBlock pictureBytes()
{
    juce::Image image (juce::Image::ARGB, 3, 2, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return block;
}

/** A design state of one root 604 x 241 and one zipped picture, as JUCE's binary tree. */
juce::MemoryBlock designBytes (const juce::String& pictureHash)
{
    // The zipped assets are made from this inflated tree, whose single child is named by the
    // picture's digest.
    juce::ValueTree inflated ("Assets", {{"Counted", true}});
    const auto picture = pictureBytes();
    inflated.appendChild (
        juce::ValueTree (juce::Identifier (pictureHash),
                         {{"Data", juce::var (picture)}, {"Name", "picture"}, {"Layout", 0}, {"Default", false}}),
        nullptr);

    juce::ValueTree design ("CanvasState", {{"RevealedProperties", "extern:inoutgain:linked"}});
    juce::ValueTree magic ("magic");
    magic.appendChild (juce::ValueTree ("View", {{"width", 604}, {"height", 241}}), nullptr);
    design.appendChild (magic, nullptr);
    design.appendChild (juce::ValueTree ("state"), nullptr);
    design.appendChild (juce::ValueTree ("Editor", {{"presentationMode", false}}), nullptr);
    design.appendChild (
        juce::ValueTree ("Assets",
                         {{"Counted", true}, {"ZippedAssets", Tessavon::Pellomir::DesignStateArchive::zip (inflated)}}),
        nullptr);

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    design.writeToStream (out);
    return block;
}

/** Two plug-in instances' canvas states and the editor state of a process over a small design. */
class AssetLoaderFixture : public ::testing::Test
{
protected:
    // Looks the picture up by digest in the asset store reached through first.
    bool storeHoldsPicture() const { return first.getAssetStore()->find (pictureHash) != nullptr; }

    // Reads the width of the View child of the canvas's GUI tree; a loaded design gives 604.
    static int designWidth (CanvasState& state) { return (int) state.getGuiTree().getChildWithName ("View")["width"]; }

    KestraTest::StubProcessor firstProcessor, secondProcessor;
    CanvasState first{firstProcessor, {}}, second{secondProcessor, {}};
    juce::String pictureHash = CanvasState::assetDigest (pictureBytes().getData(), pictureBytes().getSize());
    juce::MemoryBlock bytes = designBytes (pictureHash);
    // Members start in declaration order: shared needs bytes, which needs pictureHash, so all
    // three stay in this order.
    HaldrinEditorState shared{bytes.getData(), bytes.getSize()};
};

TEST_F (AssetLoaderFixture, OnlyTheFirstOpenEditorUnpacksAndTheLastOneEmptiesTheStore)
{
    auto firstEditor = std::make_unique<HaldrinAssetLoader> (first, shared);
    EXPECT_TRUE (storeHoldsPicture());
    EXPECT_EQ (designWidth (first), 604);
    EXPECT_EQ (first.getRevealedProperties(), juce::StringArray ("extern:inoutgain:linked"));

    // Were the second editor to unpack, the picture would come back.
    first.getAssetStore()->clear();
    auto secondEditor = std::make_unique<HaldrinAssetLoader> (second, shared);
    EXPECT_FALSE (storeHoldsPicture());
    EXPECT_EQ (designWidth (second), 604);
    EXPECT_EQ (shared.getOpenEditorCount(), 2);

    firstEditor.reset();
    // Reopening while the second editor is open neither unpacks nor parses again, so the parse
    // count stays at 1.
    firstEditor = std::make_unique<HaldrinAssetLoader> (first, shared);
    EXPECT_FALSE (storeHoldsPicture()); // another editor was open
    EXPECT_EQ (shared.getNumParses(), 1);

    const auto picture = pictureBytes();
    bool added = false;
    first.getAssetStore()->store (
        new Tessavon::Pellomir::Asset (picture.getData(), picture.getSize(), "picture", 0, false), added);
    ASSERT_TRUE (storeHoldsPicture());

    // Closing the second editor resets its canvas, so width leaves 604, but keeps its revealed
    // properties and leaves the refilled store alone while the first is open.
    secondEditor.reset();
    EXPECT_NE (designWidth (second), 604);
    EXPECT_EQ (second.getRevealedProperties(), juce::StringArray ("extern:inoutgain:linked"));
    EXPECT_TRUE (storeHoldsPicture());

    firstEditor.reset();
    // With the last editor closed the store is emptied and no editor is counted.
    EXPECT_EQ (first.getAssetStore()->getNumAssets(), 0u);
    EXPECT_EQ (shared.getOpenEditorCount(), 0);

    // Opening again after all have closed unpacks once more from the stored parse, without a
    // second parse.
    firstEditor = std::make_unique<HaldrinAssetLoader> (first, shared);
    EXPECT_TRUE (storeHoldsPicture());
    EXPECT_EQ (shared.getNumParses(), 1);
}

TEST_F (AssetLoaderFixture, EveryEditorWorksOnItsOwnCopyOfTheDesign)
{
    const HaldrinAssetLoader firstEditor (first, shared);
    const HaldrinAssetLoader secondEditor (second, shared);

    // Editing first's tree must leave second's copy and the shared design at 604;
    // copyDesign(false) leaves out the zipped assets.
    first.getGuiTree().getChildWithName ("View").setProperty ("width", 100, nullptr);

    EXPECT_EQ (designWidth (second), 604);
    EXPECT_EQ ((int) shared.copyDesign (true).getChildWithName ("magic").getChildWithName ("View")["width"], 604);
    EXPECT_FALSE (shared.copyDesign (false).getChildWithName ("Assets").hasProperty ("ZippedAssets"));
}

TEST (AssetLoader, ADesignThatDoesNotParseLeavesTheCanvasStateAsItWasAndIsTriedAgain)
{
    KestraTest::StubProcessor processor;
    CanvasState state (processor, {});
    const char noTypeName[] = {0, 0, 0, 0};
    // A design that does not parse as a tree.
    HaldrinEditorState shared (noTypeName, sizeof (noTypeName));
    const auto before = state.getGuiTree();

    {
        const HaldrinAssetLoader editor (state, shared);
        EXPECT_EQ (state.getGuiTree(), before);
    }

    const HaldrinAssetLoader again (state, shared);
    // A failed parse is not kept, so this loader parses again; the first loader's scope has ended,
    // leaving one open.
    EXPECT_EQ (shared.getNumParses(), 2);
    EXPECT_EQ (shared.getOpenEditorCount(), 1);
}

TEST (AssetLoader, TheEmbeddedDesignParsesWithItsAssets)
{
    // The process-wide instance holds the design embedded in the plug-in.
    auto& shared = HaldrinEditorState::getInstance();
    const auto design = shared.copyDesign (true);

    ASSERT_TRUE (design.isValid());
    EXPECT_TRUE (design.getChildWithName ("Assets").hasProperty ("ZippedAssets"));
    EXPECT_FALSE (shared.copyDesign (false).getChildWithName ("Assets").hasProperty ("ZippedAssets"));
}
} // namespace
