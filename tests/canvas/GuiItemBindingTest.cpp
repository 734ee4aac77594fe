/*
 * Tests how a canvas item binds to whatever its "parameter" property names: a processor parameter,
 * a macro, a path to another GUI node, or nothing. The fixture's RecordingItem records bound and
 * released ids, connected-node changes, assignment changes and asset updates. It reports problems
 * through a warning overlay, whose text the tests compare. Most tests add nodes, build, then
 * change node properties and check that the live item reacts without being rebuilt. The macro
 * tests also check the listener bookkeeping: one entry after repeated rebinds, none left on the
 * old macro after a rebind, and none reaching a deleted item.
 */
#include "canvas/GuiItem.h"
#include "tests/canvas/CanvasItemFixture.h"

#include "common/CanvasVocabulary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;
using KestraTest::RecordingItem;

// An absent overlay reads as an empty string, so "no warning" and an expected empty text compare
// equal.
juce::String overlayText (const RecordingItem& item)
{
    return item.getWarningOverlay() == nullptr ? juce::String() : item.getWarningOverlay()->getText();
}

// Counts only macroUsedInFinalProductChanged calls, so a test can see whether binding told a macro
// its use may have changed.
struct UseListener : public Tessavon::MacroParameter::TypeListener
{
    void macroUsedInFinalProductChanged (Tessavon::MacroParameter*) override { ++useChanges; }
    int useChanges = 0;
};

// Builds the "<path identifier>:<gui path>" form, which the item treats as a reference to another
// node rather than a parameter id.
juce::String pathTo (CanvasItemFixture& f, const juce::ValueTree& node)
{
    return Tessavon::CanvasTexts::valueTreePathIdentifier + ":" + f.guiPath (node);
}

TEST (CanvasItemBinding, ClassifiesParametersByTheKindTheItemNeeds)
{
    CanvasItemFixture f;
    const juce::String mismatch = "Parameter type mismatch";

    struct Case
    {
        const char* type;
        const char* parameter;
        juce::String overlay;
        int index;
    };

    // Each row gives the item type, the parameter id, the expected overlay and the expected
    // parameter index, with -1 for none. Knob accepts float, int and MacroParameter_00; Selector
    // accepts choice and MacroParameter_01; Switch accepts bool, bypass and MacroParameter_02;
    // Plain accepts all its listed ids. An unknown id gives "Parameter missing", while an empty id
    // gives no overlay.
    const Case cases[] = {
        {"Knob", "float", {}, 0},
        {"Knob", "int", {}, 1},
        {"Knob", "bool", mismatch, 3},
        {"Knob", "MacroParameter_00", {}, 7},
        {"Knob", "MacroParameter_01", mismatch, 8},
        {"Selector", "choice", {}, 4},
        {"Selector", "MacroParameter_01", {}, 8},
        {"Selector", "float", mismatch, 0},
        {"Switch", "bool", {}, 3},
        {"Switch", "bypass", {}, 5},
        {"Switch", "notBypass", mismatch, 6},
        {"Switch", "MacroParameter_02", {}, 9},
        {"Switch", "MacroParameter_00", mismatch, 7},
        {"Plain", "notBypass", {}, 6},
        {"Plain", "MacroParameter_01", {}, 8},
        {"Knob", "noSuchParameter", "Parameter missing", -1},
        {"Plain", "noSuchParameter", "Parameter missing", -1},
        {"Knob", "", {}, -1},
    };

    std::vector<juce::ValueTree> nodes;

    for (const auto& c : cases)
        nodes.push_back (f.addNode (c.type, {{"parameter", c.parameter}}));

    // All items are built together after every node exists, so each row is checked against one
    // built tree.
    f.build();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        auto* item = f.itemFor (nodes[i]);
        ASSERT_NE (item, nullptr) << c.type << " on " << c.parameter;
        EXPECT_EQ (overlayText (*item), c.overlay) << c.type << " on " << c.parameter;
        EXPECT_EQ (item->getControlledParameterIndex(), c.index) << c.type << " on " << c.parameter;
        // The reported id is the raw property text even when it is missing or mismatched.
        EXPECT_EQ (item->getControlledParameterID ({}), c.parameter);
        // Other bindings may be recorded first, but the item's own parameter id must be the last
        // one bound.
        EXPECT_EQ (item->boundIds.getReference (item->boundIds.size() - 1), c.parameter) << "the item attaches last";

        if (auto* overlay = item->getWarningOverlay())
        {
            // A warning overlay must cover the whole item, be visible, and be the topmost child so
            // that it is not hidden by the widget.
            EXPECT_EQ (overlay->getBounds(), item->getLocalBounds());
            EXPECT_TRUE (overlay->isVisible());
            EXPECT_EQ (item->getIndexOfChildComponent (overlay), item->getNumChildComponents() - 1) << "on top";
        }
    }

    // The last row is the Knob with an empty id, which must also leave the connected node invalid.
    EXPECT_FALSE (f.itemFor (nodes.back())->getConnectedNode().isValid()) << "an empty id connects no node";
}

TEST (CanvasItemBinding, AnUnusedMacroCountsAsAnyKind)
{
    CanvasItemFixture f;
    // The knob macro is marked unused before building, so the first classification sees it in that
    // state.
    f.setUsed (*f.knobMacro, false);
    const auto knob = f.addNode ("Knob", {{"parameter", "MacroParameter_00"}});
    const auto plain = f.addNode ("Plain", {{"parameter", "MacroParameter_00"}});
    f.build();

    // While the macro is marked unused, the Knob reports a mismatch and the Plain item does not.
    EXPECT_EQ (overlayText (*f.itemFor (knob)), "Parameter type mismatch");
    EXPECT_EQ (overlayText (*f.itemFor (plain)), "");

    f.setUsed (*f.knobMacro, true);
    // Marking the macro used changes nothing by itself. The overlay is re-evaluated only when
    // rebindParameter runs, which is done here through the root's lookup.
    f.builder->getRootItem()->findItemForNode (knob)->rebindParameter();
    EXPECT_EQ (overlayText (*f.itemFor (knob)), "") << "the check runs again on rebind";
}

TEST (CanvasItemBinding, PathsConnectTheNodeTheyName)
{
    CanvasItemFixture f;
    auto target = f.addNode ("Plain");
    auto item = f.addNode ("Plain");
    f.build();

    // Setting the property after build rebinds the live item, so no second build is needed.
    item.setProperty ("parameter", pathTo (f, target), nullptr);
    auto* recording = f.itemFor (item);
    ASSERT_NE (recording, nullptr);
    EXPECT_EQ (overlayText (*recording), "");
    EXPECT_EQ (recording->getConnectedNode(), target);
    // A node path gives a connected node but no parameter index.
    EXPECT_EQ (recording->getControlledParameterIndex(), -1);

    target.setProperty ("colour", "red", nullptr);
    // Once connected, property changes on the target node are forwarded to the item.
    EXPECT_TRUE (recording->connectedNodeChanges.contains ("colour"));

    item.setProperty ("parameter", "float", nullptr);
    // Switching to a plain id keeps the previously connected node but releases the path id, which
    // must be the last released entry.
    EXPECT_EQ (recording->getConnectedNode(), target) << "a plain id keeps the connected node";
    EXPECT_EQ (recording->releasedIds.getReference (recording->releasedIds.size() - 1), pathTo (f, target));

    // A path that resolves to no node is reported as "Item missing".
    item.setProperty ("parameter", Tessavon::CanvasTexts::valueTreePathIdentifier + ":gui:nowhere:none", nullptr);
    EXPECT_EQ (overlayText (*recording), "Item missing");

    // An empty id both disconnects the node and clears any overlay.
    item.setProperty ("parameter", "", nullptr);
    EXPECT_FALSE (recording->getConnectedNode().isValid());
    EXPECT_EQ (overlayText (*recording), "");
}

TEST (CanvasItemBinding, ABoundMacroReachesTheItemOnceAndNeverAfterItIsGone)
{
    CanvasItemFixture f;
    auto node = f.addNode ("Knob", {{"parameter", "MacroParameter_00"}});
    f.build();
    auto* item = f.itemFor (node);
    ASSERT_NE (item, nullptr);

    item->rebindParameter();
    // Rebinding twice must not register the item twice with the macro; the assignment count below
    // rises by exactly one.
    item->rebindParameter();
    const auto before = item->assignmentChanges;
    f.listMacro->addAssignedParameter (f.knobMacro, &f.processor);
    EXPECT_EQ (item->assignmentChanges, before + 1) << "one listener entry after several rebinds";
    // Once the knob macro is assigned to the list macro, the item disables itself; removing the
    // assignment enables it again.
    EXPECT_FALSE (item->isEnabled()) << "a macro driven by another macro disables its item";

    f.listMacro->removeAssignedParameter (f.knobMacro, nullptr, true);
    EXPECT_TRUE (item->isEnabled());

    // Rebinding to a plain parameter detaches the item from the macro. Later assignment changes
    // must leave its counter unchanged.
    node.setProperty ("parameter", "float", nullptr);
    const auto afterRebind = item->assignmentChanges;
    f.listMacro->addAssignedParameter (f.knobMacro, &f.processor);
    EXPECT_EQ (item->assignmentChanges, afterRebind) << "the previous macro is left on rebind";
    f.listMacro->removeAssignedParameter (f.knobMacro, nullptr, true);

    // The id is set back to the macro before the node is removed, so the item is listening again
    // when the rebuild deletes it.
    node.setProperty ("parameter", "MacroParameter_00", nullptr);
    f.rootNode().removeChild (node, nullptr);
    f.build();
    EXPECT_EQ (f.itemFor (node), nullptr);

    // The item is gone; an assignment change must not reach it (caught by the address sanitizer).
    f.listMacro->addAssignedParameter (f.knobMacro, &f.processor);
    f.listMacro->removeAssignedParameter (f.knobMacro, nullptr, true);
}

TEST (CanvasItemBinding, BindingTellsBothMacrosTheirUseMayHaveChanged)
{
    CanvasItemFixture f;
    UseListener knobListener, listListener;
    f.knobMacro->addTypeListener (&knobListener);
    f.listMacro->addTypeListener (&listListener);
    auto node = f.addNode ("Plain", {{"parameter", "MacroParameter_00"}});
    f.build();

    const auto knobBefore = knobListener.useChanges;
    // Moving the binding from MacroParameter_00 to MacroParameter_01 notifies both the macro left
    // and the macro taken.
    node.setProperty ("parameter", "MacroParameter_01", nullptr);
    EXPECT_GT (knobListener.useChanges, knobBefore);
    EXPECT_GT (listListener.useChanges, 0);

    // The listeners live on the stack, so they are removed before the macros could call them after
    // the test ends.
    f.knobMacro->removeTypeListener (&knobListener);
    f.listMacro->removeTypeListener (&listListener);
}

TEST (CanvasItemBinding, NarrowItemsHideTheirWidget)
{
    CanvasItemFixture f;

    struct Case
    {
        int width, height;
        bool visible;
    };

    // The widget is hidden when either side is 2, and shown at 3 x 3 and 40 x 40.
    for (const auto& c : {Case{3, 3, true}, Case{2, 40, false}, Case{40, 2, false}, Case{40, 40, true}})
    {
        auto node = f.addNode ("Plain", {{"pos-width", c.width}, {"pos-height", c.height}});
        f.build();
        auto* item = f.itemFor (node);
        ASSERT_NE (item, nullptr);
        item->setSize (c.width, c.height);
        EXPECT_EQ (item->widget.isVisible(), c.visible) << c.width << " x " << c.height;
        // Each node is removed after its check, so the next build holds only that case's item.
        f.rootNode().removeChild (node, nullptr);
    }
}

TEST (CanvasItemBinding, ItemPropertiesFeedFilmstripConnectedValueAndRemoval)
{
    CanvasItemFixture f;
    auto creator = f.addNode ("Plain", {{"madeIt", 1}});
    auto node = f.addNode ("Strip");
    f.build();
    auto* item = f.itemFor (node);
    ASSERT_NE (item, nullptr);

    // A snapshot taken before the edits; each of the three filmstrip properties set below must
    // cause exactly one asset update, giving updates + 3.
    const auto updates = item->assetUpdates;
    node.setProperty ("NumImagesInFilmstrip", 12, nullptr);
    node.setProperty ("FlipFilmstrip", true, nullptr);
    // The Filmstrip value is a 128-character string; the check is only that the item then has a
    // filmstrip asset and lists it among its used assets.
    node.setProperty ("Filmstrip", juce::String::repeatedString ("cd", 64), nullptr);
    EXPECT_EQ (item->getNumImagesInFilmstrip(), 12);
    EXPECT_TRUE (item->isFilmstripFlipped());
    ASSERT_NE (item->getFilmstripAsset(), nullptr);
    EXPECT_EQ (item->assetUpdates, updates + 3);
    EXPECT_TRUE (item->getUsedAssets (false).contains (item->getFilmstripAsset().get()));

    // Setting ConnectedValue opens one connection. A value written to it reaches the item
    // asynchronously, so the messages are pumped until "0.25" is recorded.
    node.setProperty ("ConnectedValue", "gui:connected", nullptr);
    EXPECT_EQ (item->connections, 1);
    item->getConnectedValue().setValue (0.25);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([item] { return item->connectedValues.contains ("0.25"); }));

    node.setProperty ("locked", true, nullptr);
    EXPECT_TRUE (item->isLocked());

    // CreatedByValue names the creator node's path plus the property "madeIt". When the item is
    // about to be removed, it deletes that property through the undo manager, which therefore can
    // undo.
    node.setProperty ("CreatedByValue", f.guiPath (creator) + ":madeIt", nullptr);
    item->itemAboutToBeRemoved();
    EXPECT_FALSE (creator.hasProperty ("madeIt")) << "removing an item removes the property that made it";
    EXPECT_TRUE (f.state.getUndoManager().canUndo());
}
} // namespace
