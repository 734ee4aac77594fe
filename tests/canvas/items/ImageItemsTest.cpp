/*
 * Tests for image items made through the builder's factory. One fixture creates an item from a
 * node, puts it at 40 x 20 in a 100 x 100 parent, and tests read pixels from snapshots. Plain
 * images switch to a disabled picture and draw a red cross only in edit mode. Mappable images keep
 * numbered slots from Asset_n keys and a filmstrip, and map a parameter or another item's state
 * onto a current index.
 */
#include "canvas/items/ImageComponent.h"
#include "canvas/items/MappableImageComponent.h"
#include "common/CanvasVocabulary.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/items/ButtonPictures.h"

#include <gtest/gtest.h>

namespace ImageItemsTests
{
namespace
{
using Tessavon::Pellomir::MappableImageComponent;

/** An image item of the type made by the builder's factory for a node of the design's root, 40 x 20. */
struct ImageScene : KestraTest::CanvasItemFixture
{
    // createGuiItem picks the item's class from the node type, so "Image" and "MappableImage" give
    // different components.
    explicit ImageScene (const juce::Identifier& type, const juce::NamedValueSet& keys = {})
        : node (addNode (type, keys))
    {
        made = builder->createGuiItem (node);
        parent.setBounds (0, 0, 100, 100);
        parent.addAndMakeVisible (*made);
        made->setBounds (0, 0, 40, 20);
    }

    // Stores a 10 x 10 SVG square filled with the colour and returns its content hash, ready to be
    // used as an asset key's value.
    juce::String square (const char* colour)
    {
        return state
            .storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (10, 10, juce::String ("fill:") + colour)))
            ->getContentHash();
    }

    // Pixel (20, 10) is the centre of the 40 x 20 item.
    juce::Colour centreColour() { return made->createComponentSnapshot (made->getLocalBounds()).getPixelAt (20, 10); }

    MappableImageComponent& mappable() { return dynamic_cast<MappableImageComponent&> (*made); }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
};

TEST (ImageItem, ShowsTheDisabledPictureWhileAParentIsDisabled)
{
    ImageScene scene ("Image");
    scene.node.setProperty ("Assets:NormalImageA", scene.square ("#00ff00"), nullptr);
    scene.node.setProperty ("Assets:DisabledImageA", scene.square ("#ff0000"), nullptr);
    EXPECT_EQ (scene.centreColour(), juce::Colour (0xff00ff00));

    scene.parent.setEnabled (false);
    // Only the parent is disabled, so the item must follow its parents' enabled state, not just
    // its own.
    EXPECT_EQ (scene.centreColour(), juce::Colour (0xffff0000));

    // Only parts with an asset set are offered: Over is missing because no Over key was written.
    const auto names = KestraTest::propertyNamesOf (*scene.made);
    EXPECT_TRUE (names.contains ("Assets:NormalImageA") && names.contains ("Assets:DisabledImageA"));
    EXPECT_FALSE (names.contains ("Assets:OverImageA"));
}

TEST (ImageItem, WithoutAPictureOnlyEditModeDrawsARedCross)
{
    ImageScene scene ("Image");
    // Outside edit mode, an image item with no picture draws nothing, so a pixel reads fully
    // transparent.
    EXPECT_EQ (scene.made->createComponentSnapshot ({40, 20}).getPixelAt (1, 0).getAlpha(), 0);

    scene.builder->setEditMode (true);
    EXPECT_EQ (scene.made->createComponentSnapshot ({40, 20}).getPixelAt (0, 0).getRed(), 0xff);
}

TEST (MappableImage, ADiscreteParameterDropsTheSurplusKeysUndoablyAndMapsItsSteps)
{
    ImageScene scene ("MappableImage");
    juce::StringArray removed;
    // A property change after which the tree lacks the key counts as a removal.
    struct Listener : juce::ValueTree::Listener
    {
        explicit Listener (juce::StringArray& r)
            : removedKeys (r)
        {
        }
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override
        {
            if (!tree.hasProperty (key))
                removedKeys.add (key.toString());
        }
        juce::StringArray& removedKeys;
    } listener (removed);

    for (int i = 0; i < 5; ++i)
        scene.node.setProperty ("Asset_" + juce::String (i), scene.square ("#336699"), nullptr);

    ASSERT_EQ (scene.mappable().getNumSlots(), 5);
    // The listener is attached only around the parameter change, so the five key additions above
    // are not recorded.
    scene.node.addListener (&listener);
    scene.builder->getUndoManager()->beginNewTransaction();
    scene.node.setProperty ("parameter", "choice", nullptr);
    scene.node.removeListener (&listener);

    EXPECT_EQ (scene.mappable().getNumSlots(), 3);
    // Binding a three-step parameter removes the keys past slot 2, highest first, inside the open
    // transaction.
    EXPECT_EQ (removed, juce::StringArray ({"Asset_4", "Asset_3"}));

    auto& parameter = *scene.state.getParameter ("choice");
    for (const auto& [value, slot] : {std::pair (0.0f, 0), std::pair (0.5f, 1), std::pair (1.0f, 2)})
    {
        parameter.setValueNotifyingHost (value);
        EXPECT_EQ (scene.mappable().getCurrentIndex(), slot) << value;
    }

    // Because the removals went through the undo manager, undoing restores both keys.
    scene.builder->getUndoManager()->undo();
    EXPECT_TRUE (scene.node.hasProperty ("Asset_3") && scene.node.hasProperty ("Asset_4"));
}

TEST (MappableImage, AContinuousParameterTakesNumAssetsWithTiesToTheEvenSlot)
{
    ImageScene scene ("MappableImage", {{"parameter", "float"}, {"NumAssets", 5}});
    EXPECT_EQ (scene.mappable().getNumSlots(), 5);

    auto& parameter = *scene.state.getParameter ("float");
    // Five slots make four steps, and halfway values round to even. 0.125 gives 0.5 and slot 0,
    // 0.126 gives 0.504 and slot 1, 0.625 gives 2.5 and slot 2, and 0.875 gives 3.5 and slot 4.
    for (const auto& [value, slot] :
         {std::pair (0.125f, 0), std::pair (0.126f, 1), std::pair (0.625f, 2), std::pair (0.875f, 4)})
    {
        parameter.setValueNotifyingHost (value);
        EXPECT_EQ (scene.mappable().getCurrentIndex(), slot) << value;
    }

    scene.node.setProperty ("NumAssets", 0, nullptr);
    EXPECT_EQ (scene.mappable().getNumSlots(), 5) << "0 keeps the count";
}

TEST (MappableImage, AFilmstripMapsTheValueOntoItsFramesAndDrawsTheFrame)
{
    ImageScene scene ("MappableImage", {{"parameter", "float"}, {"NumAssets", 3}});
    scene.node.setProperty ("Filmstrip",
                            scene.state.storeAsset (KestraTest::assetOf (KestraTest::stripOf (10)))->getContentHash(),
                            nullptr);
    scene.node.setProperty ("NumImagesInFilmstrip", 10, nullptr);
    scene.node.setProperty ("UseFilmstrips", true, nullptr);
    // With filmstrips switched on, no numbered slots are kept; the index counts frames of the
    // strip instead.
    EXPECT_EQ (scene.mappable().getNumSlots(), 0);

    auto& parameter = *scene.state.getParameter ("float");
    for (const auto& [value, frame] : {std::pair (0.5f, 4), std::pair (0.56f, 5)})
    {
        parameter.setValueNotifyingHost (value);
        EXPECT_EQ (scene.mappable().getCurrentIndex(), frame) << value;
        // stripOf fills frame i with red level 10 i, so the red level at the snapshot's centre
        // gives the frame being drawn.
        EXPECT_EQ (KestraTest::frameOf (scene.made->createComponentSnapshot ({10, 0, 33, 33})), frame);
    }
}

TEST (MappableImage, ABoundItemsStateChoosesTheSlotAtOnce)
{
    ImageScene scene ("MappableImage");
    // This node holds the state of the item the image is bound to; slots follow its
    // semicolon-separated list of available states.
    auto stateNode = scene.addNode ("Plain", {{"GuiItemAvailableStates", "Off;On"}, {"GuiItemState", "On"}});
    scene.build();
    scene.node.setProperty ("parameter",
                            Tessavon::CanvasTexts::valueTreePathIdentifier + ":" + scene.guiPath (stateNode), nullptr);

    EXPECT_EQ (scene.mappable().getNumSlots(), 2);
    EXPECT_EQ (scene.mappable().getCurrentIndex(), 1);
    stateNode.setProperty ("GuiItemState", "Off", nullptr);
    EXPECT_EQ (scene.mappable().getCurrentIndex(), 0);
    stateNode.setProperty ("GuiItemState", "on", nullptr);
    // "on" matches no available state, so no slot is chosen (-1).
    EXPECT_EQ (scene.mappable().getCurrentIndex(), -1) << "names compare with their case";
}

TEST (MappableImage, AssetKeysGrowTheSlotsWithinTheirBounds)
{
    ImageScene scene ("MappableImage", {{"NumAssets", 3}});
    scene.node.setProperty ("Asset_1", scene.square ("#00ff00"), nullptr);
    // The slot count grows to the highest key index plus one, so Asset_1 gives two slots.
    ASSERT_EQ (scene.mappable().getNumSlots(), 2);

    scene.node.setProperty ("Asset_7", scene.square ("#ff0000"), nullptr);
    EXPECT_EQ (scene.mappable().getNumSlots(), 8);
    // Growing to eight leaves the slots without keys empty.
    EXPECT_EQ (scene.mappable().getSlot (3), nullptr);
    EXPECT_NE (scene.mappable().getSlot (7), nullptr);

    // A negative index and one past maximumSlots are ignored.
    scene.node.setProperty ("Asset_-1", scene.square ("#ff0000"), nullptr);
    scene.node.setProperty ("Asset_5000", scene.square ("#ff0000"), nullptr);
    EXPECT_EQ (scene.mappable().getNumSlots(), 8);

    // Removing a key empties its slot but keeps the count.
    scene.node.removeProperty ("Asset_7", nullptr);
    EXPECT_EQ (scene.mappable().getNumSlots(), 8);
    EXPECT_EQ (scene.mappable().getSlot (7), nullptr);

    juce::StringArray names;
    for (const auto& property : scene.made->getSettableProperties())
        if (property.name.toString().startsWith ("Asset_"))
            names.add (property.name.toString() + "=" + property.displayName);

    // Display names count from 01 with two digits, so Asset_0 shows as "Asset 01".
    EXPECT_EQ (names[0], "Asset_0=Asset 01");
    EXPECT_EQ (names[2], "Asset_2=Asset 03");
    EXPECT_EQ (names.size(), 8);
}

TEST (MappableImage, NumAssetsStopsAt4096Slots)
{
    // A huge NumAssets must be clamped to maximumSlots rather than allocating that many slots.
    ImageScene scene ("MappableImage", {{"parameter", "MacroParameter_00"}, {"NumAssets", 1e9}});
    EXPECT_LE (scene.mappable().getNumSlots(), MappableImageComponent::maximumSlots);
}
} // namespace
} // namespace ImageItemsTests
