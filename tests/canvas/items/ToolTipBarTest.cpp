/*
 * Tests the tooltip bar item: which control's tooltip it shows as the pointer enters and leaves,
 * how its SelectedItems list limits that to chosen items, the menu for that list, font height
 * relative to bar height, the edit-mode preview and fitting the text into a background picture.
 * TipScene builds a canvas holding the bar and two plain items with tooltip controls. Each test
 * drives the bar by calling showTooltipFor directly and reads the result back from the bar's
 * editor text.
 */
#include "canvas/items/ToolTipComponent.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace ToolTipBarTests
{
namespace
{
using Tessavon::Pellomir::ToolTipComponent;

/** A tooltip bar of 300 x 60 and two recording items, A and B, each with a slider of its own
    carrying a tooltip, and a label one level further down in A. */
struct TipScene : KestraTest::CanvasItemFixture
{
    explicit TipScene (const juce::NamedValueSet& keys = {})
    {
        // The keys are copied so the caller's set stays as given while the bar's fixed 300 x 60
        // size is added.
        auto barKeys = keys;
        barKeys.set ("pos-width", 300);
        barKeys.set ("pos-height", 60);
        const auto barNode = addNode ("ToolTipBar", barKeys);
        nodeA = addNode ("Plain");
        nodeB = addNode ("Plain");
        // build must follow every addNode, since canvasItemFor and itemFor below look up the items
        // it makes.
        build();

        bar = dynamic_cast<ToolTipComponent*> (canvasItemFor (barNode));

        // Each tuple pairs an item node with the slider to place in it and that slider's tooltip
        // text.
        for (auto& [node, slider, tip] : {std::tuple (nodeA, &sliderA, "Tip A"), std::tuple (nodeB, &sliderB, "Tip B")})
        {
            slider->setTooltip (tip);
            itemFor (node)->addAndMakeVisible (*slider);
        }

        label.setTooltip ("Label tip");
        // The label goes into the item's widget rather than the item itself, so the bar must climb
        // two parents to reach the item; bare is never added anywhere and so belongs to no item.
        itemFor (nodeA)->widget.addAndMakeVisible (label);
    }

    juce::String shown() { return bar->getEditor().getText(); }

    void setSelection (const juce::String& text) { barNode().setProperty ("SelectedItems", text, nullptr); }
    juce::ValueTree barNode() { return bar->getConfigNode(); }

    juce::ValueTree nodeA, nodeB;
    juce::Slider sliderA, sliderB;
    juce::Label label;
    juce::Component bare;
    ToolTipComponent* bar = nullptr;
};

TEST (ToolTipBar, ShowsTheTooltipOfAnyItemsControlAndLeavingItOrABareComponentClearsIt)
{
    TipScene scene;
    scene.bar->showTooltipFor (&scene.sliderA, true);
    EXPECT_EQ (scene.shown(), "Tip A");

    // A component under no item has no tooltip source, so entering it clears the text rather than
    // keeping the old tip.
    scene.bar->showTooltipFor (&scene.bare, true);
    EXPECT_EQ (scene.shown(), "") << "no tooltip client";

    scene.bar->showTooltipFor (&scene.label, true);
    EXPECT_EQ (scene.shown(), "Label tip") << "the item is the label's grandparent";

    // Leaving a control other than the one whose tip is shown keeps the text; leaving the label
    // itself clears it.
    scene.bar->showTooltipFor (&scene.sliderB, false);
    EXPECT_EQ (scene.shown(), "Label tip") << "leaving another control changes nothing";
    scene.bar->showTooltipFor (&scene.label, false);
    EXPECT_EQ (scene.shown(), "");
}

TEST (ToolTipBar, SelectedItemsAdmitOnlyTheirOwnControlsByTheNormalisedIdentifier)
{
    TipScene scene;
    const auto idA = scene.nodeA["Uuid"].toString();
    // The stored identifier is the 32-character undashed form, which the selection must match
    // exactly.
    ASSERT_EQ (idA.length(), 32);

    scene.setSelection (idA);
    EXPECT_EQ (scene.bar->getSelectedItems(), juce::StringArray (idA));

    scene.bar->showTooltipFor (&scene.sliderA, true);
    EXPECT_EQ (scene.shown(), "Tip A");
    scene.bar->showTooltipFor (&scene.sliderB, true);
    EXPECT_EQ (scene.shown(), "Tip A") << "item B is not selected";
    scene.bar->showTooltipFor (&scene.sliderA, false);
    scene.bar->showTooltipFor (&scene.sliderB, true);
    EXPECT_EQ (scene.shown(), "");

    const auto dashed = juce::Uuid (idA).toDashedString();
    // Neither the dashed nor the upper-case spelling of the same identifier admits item A, so the
    // text stays empty.
    for (const auto& written : {dashed, idA.toUpperCase()})
    {
        scene.setSelection (written);
        scene.bar->showTooltipFor (&scene.sliderA, true);
        EXPECT_EQ (scene.shown(), "") << written;
    }

    scene.setSelection ("a;;b;");
    // Splitting on ';' keeps empty entries, the trailing one included.
    EXPECT_EQ (scene.bar->getSelectedItems(), juce::StringArray ({"a", "", "b", ""}));
}

TEST (ToolTipBar, TheSelectionMenuListsGroupsAsSubMenusAndRemovesEveryCopyOfATickedItem)
{
    KestraTest::CanvasItemFixture f;
    const auto group = f.addNode ("ItemGroup");
    const auto first = f.addNode ("Slider", {}, group);
    f.addNode ("Slider", {}, group);
    f.addNode ("Image");
    f.build();

    // The bar lies outside the design, so the menu holds the group and the image alone.
    juce::ValueTree barNode ("ToolTipBar");
    const auto made = f.builder->createGuiItem (barNode);
    auto* bar = dynamic_cast<ToolTipComponent*> (made.get());
    const auto uuid = first["Uuid"].toString();
    // The first slider's id appears twice around an unknown entry, so the menu shows it ticked and
    // choosing it must remove both copies, leaving only "x".
    barNode.setProperty ("SelectedItems", uuid + ";x;" + uuid, nullptr);

    Mavrel::SettableProperty::MenuFiller fill;
    for (const auto& property : bar->getSettableProperties())
        if (property.name == juce::Identifier ("SelectedItems"))
            fill = property.menuFiller;

    ASSERT_TRUE ((bool) fill);
    juce::ComboBox box;
    fill (box);

    juce::PopupMenu::MenuItemIterator top (*box.getRootMenu());
    ASSERT_TRUE (top.next());
    EXPECT_EQ (top.getItem().text, "ItemGroup");
    ASSERT_NE (top.getItem().subMenu, nullptr);
    auto* subMenu = top.getItem().subMenu.get();
    ASSERT_TRUE (top.next());
    EXPECT_EQ (top.getItem().text, "Image");
    // IDs run in tree order over selectable items: the group's two sliders get 1 and 2 and the
    // image 3, while the group itself is only a sub-menu header.
    EXPECT_EQ (top.getItem().itemID, 3);

    juce::PopupMenu::MenuItemIterator inner (*subMenu);
    ASSERT_TRUE (inner.next());
    EXPECT_EQ (inner.getItem().text, "Slider");
    EXPECT_EQ (inner.getItem().itemID, 1);
    EXPECT_TRUE (inner.getItem().isTicked);
    const auto chooseFirst = inner.getItem().action;
    ASSERT_TRUE (inner.next());
    EXPECT_EQ (inner.getItem().itemID, 2);
    EXPECT_FALSE (inner.getItem().isTicked);

    chooseFirst();
    EXPECT_EQ (bar->getSelectedItems(), juce::StringArray ("x"));
}

TEST (ToolTipBar, ARelativeFontSizeFollowsTheHeight)
{
    TipScene scene;
    scene.barNode().setProperty ("Font", scene.state.getFontAsset()->getContentHash(), nullptr);
    scene.barNode().setProperty ("FontSize", 0.5, nullptr);
    // With FontSize 0.5 read as a fraction of the height, a 40-pixel bar gives 40 x 0.5 = 20, and
    // shrinking to 30 gives 15 with no further message flush.
    scene.bar->setSize (200, 40);
    ASSERT_TRUE (KestraTest::flushMessages()); // the font record reports asynchronously
    scene.bar->getEditor().setText ("tip");
    EXPECT_FLOAT_EQ (scene.bar->getEditor().getFont().getHeight(), 20.0f);

    scene.bar->setSize (200, 30);
    EXPECT_FLOAT_EQ (scene.bar->getEditor().getFont().getHeight(), 15.0f);

    // A value of 14 is taken as an absolute size, so the height no longer tracks the bar.
    scene.barNode().setProperty ("FontSize", 14, nullptr);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FLOAT_EQ (scene.bar->getEditor().getFont().getHeight(), 14.0f);
}

TEST (ToolTipBar, EditModeShowsThePreviewText)
{
    TipScene scene;
    scene.builder->setEditMode (true);
    EXPECT_EQ (scene.shown(), ToolTipComponent::editModePreviewText);
    scene.bar->getEditor().clear();
    // Clearing the editor and then leaving with no component brings the preview text back while
    // edit mode is on.
    scene.bar->showTooltipFor (nullptr, false);
    EXPECT_EQ (scene.shown(), "... edit mode preview text ...");
}

TEST (ToolTipBar, TheTextFitsIntoTheBackgroundPictureAndOneWithoutContentKeepsTheItem)
{
    TipScene scene;
    const auto picture =
        scene.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (100, 50)))->getContentHash();
    scene.barNode().setProperty ("Assets:NormalImageA", picture, nullptr);
    scene.bar->resized();
    // The 100 x 50 picture is scaled to the bar's 60-pixel height, giving an area 120 wide centred
    // at (300 - 120) / 2 = 90; the editor takes the same bounds.
    EXPECT_EQ (scene.bar->getClientBounds(), juce::Rectangle<int> (90, 0, 120, 60));
    EXPECT_EQ (scene.bar->getEditor().getBounds(), juce::Rectangle<int> (90, 0, 120, 60));

    // A picture without width, and a name the store lacks.
    const auto flat = scene.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (0, 10)));
    ASSERT_NE (flat, nullptr);
    scene.barNode().setProperty ("Assets:NormalImageA", flat->getContentHash(), nullptr);
    // A zero-width picture, like an asset name the store lacks, leaves the whole 300 x 60 bar as
    // the client area.
    EXPECT_EQ (scene.bar->getClientBounds(), juce::Rectangle<int> (300, 60));

    scene.barNode().setProperty ("Assets:NormalImageA", "no such picture", nullptr);
    EXPECT_EQ (scene.bar->getClientBounds(), juce::Rectangle<int> (300, 60));
}
} // namespace
} // namespace ToolTipBarTests
