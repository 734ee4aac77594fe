/*
 * Tests CanvasBuilder: the Uuid it writes on built nodes, what it sets up on creation, how it
 * scales the design to the space it gets, its property defaults, clearing the GUI with undo and
 * redo, drops that move or insert nodes, the item menu and the override tree. Most tests go
 * through CanvasItemFixture: addNode puts a typed node under the GUI root or a given parent, build
 * makes the items, and itemFor finds the item built for a node. Checks that touch history go
 * through the state's undo manager, so each step is one undo transaction or none.
 */
#include "canvas/CanvasBuilder.h"
#include "tests/canvas/CanvasItemFixture.h"

#include "common/CanvasVocabulary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::CanvasBuilder;

// It collects each child's "name" property, which the drop tests set, so the child order reads as
// a short list such as "b,c,d,a".
juce::StringArray typesOf (const juce::ValueTree& parent)
{
    juce::StringArray types;

    for (const auto& child : parent)
        types.add (child.getProperty ("name").toString());

    return types;
}

TEST (CanvasBuilder, GivesEveryBuiltNodeAStableUuidOnce)
{
    KestraTest::CanvasItemFixture f;
    const auto first = f.addNode ("Plain");
    const auto container = f.addNode ("View");
    const auto inner = f.addNode ("Knob", {}, container);
    // A node that already has an empty Uuid. The test expects the builder to leave it as it is.
    const auto empty = f.addNode ("Plain", {{"Uuid", ""}});
    // A type with no factory, so no item is built for it.
    const auto unknown = f.addNode ("NoSuchType");
    // The root writes its size back through the undo manager: give it the size it will write.
    f.rootNode().setProperty ("pos-x", 0, nullptr).setProperty ("pos-y", 0, nullptr);
    // The first build gives Uuids to the root, the plain node, the container and the node inside
    // it.
    f.build();

    juce::StringArray uuids;

    for (const auto& node : {f.rootNode(), first, container, inner})
    {
        const auto uuid = node["Uuid"].toString();
        EXPECT_EQ (uuid.length(), 32);
        // A Uuid is 32 lowercase hex digits. Each node is added only if new, so a count of 4
        // proves they all differ.
        EXPECT_TRUE (uuid.containsOnly ("0123456789abcdef")) << uuid;
        uuids.addIfNotAlreadyThere (uuid);
    }

    EXPECT_EQ (uuids.size(), 4) << "distinct";
    EXPECT_TRUE (empty.hasProperty ("Uuid"));
    EXPECT_EQ (empty["Uuid"].toString(), "") << "an empty Uuid is kept";
    EXPECT_EQ (f.builder->getRootItem()->findItemForNode (unknown), nullptr) << "a type without factory makes no item";
    // The Uuids are written without undo, so the history stays empty after the build.
    EXPECT_FALSE (f.state.getUndoManager().canUndo()) << "written without undo";

    // A second build keeps every Uuid; only nodes without one get a new one.
    f.build();
    EXPECT_EQ (f.rootNode()["Uuid"].toString(), uuids[0]);
    EXPECT_EQ (inner["Uuid"].toString(), uuids[3]) << "kept on rebuild";
    EXPECT_EQ (empty["Uuid"].toString(), "");
}

TEST (CanvasBuilder, CreationGivesAStateWithoutViewTheDefaultDesign)
{
    KestraTest::CanvasTestProcessor processor;
    Tessavon::Pellomir::CanvasState state (processor, {});
    // A GUI tree with no View child, so creating the builder has to add the default design.
    state.getGuiTree() = juce::ValueTree ("magic");

    const auto builder = CanvasBuilder::create (state);
    EXPECT_TRUE (state.getGuiTree().getChildWithName ("View").isValid());
    EXPECT_EQ (builder->getUndoManager(), &state.getUndoManager());
    EXPECT_FALSE (builder->getBuilderFlag());
    EXPECT_NE (builder->getLookAndFeel(), nullptr);
    // The minimum scale defaults to 0.5. After minSize is set to 75 it reads 0.75, so minSize
    // counts in percent.
    EXPECT_FLOAT_EQ (builder->getMinimumScale(), 0.5f);

    builder->getGuiRootNode().setProperty ("minSize", 75, nullptr);
    EXPECT_FLOAT_EQ (builder->getMinimumScale(), 0.75f);

    // Without a parent component nothing is built, and no width is written back to the root.
    builder->updateComponents();
    EXPECT_EQ (builder->getRootItem(), nullptr) << "nothing is built without a parent";
    EXPECT_FALSE (builder->getGuiRootNode().hasProperty ("width"));
}

TEST (CanvasBuilder, ScalesTheDesignSizeByWidthAlone)
{
    KestraTest::CanvasItemFixture f;
    const auto node = f.addNode ("Plain", {{"pos-width", 50}, {"pos-height", 20}});
    f.rootNode().removeProperty ("width", nullptr);
    f.rootNode().removeProperty ("height", nullptr);
    // The root lost its size, so updateComponents writes the design size of 800 by 600.
    f.builder->updateComponents();

    EXPECT_EQ (f.rootNode()["width"], juce::var (800));
    EXPECT_EQ (f.rootNode()["height"], juce::var (600));

    auto* root = f.builder->getRootItem();
    auto* item = f.itemFor (node);
    ASSERT_NE (root, nullptr);
    ASSERT_NE (item, nullptr);
    f.builder->updateLayout ({0, 0, 800, 600});
    const auto layouts = item->layouts;

    struct Case
    {
        int width, height;
        float scale;
    };

    // The scale is the given width over the design width, whatever the height: 400/800 gives 0.5,
    // and 1200/800 gives 1.5 even with a height of 50 or 2000. A width or height of 0 or less
    // leaves the previous scale of 1.5 in place.
    for (const auto& c : {Case{400, 100, 0.5f}, Case{1200, 50, 1.5f}, Case{1200, 2000, 1.5f}, Case{0, 600, 1.5f},
                          Case{400, 0, 1.5f}, Case{-5, 600, 1.5f}})
    {
        f.builder->updateLayout ({0, 0, c.width, c.height});
        // The root keeps its design bounds; only its transform changes.
        EXPECT_EQ (root->getBounds().getWidth(), 800) << c.width << " x " << c.height;
        EXPECT_EQ (root->getBounds().getHeight(), 600) << c.width << " x " << c.height;
        EXPECT_TRUE (root->getTransform() == juce::AffineTransform::scale (c.scale)) << c.width << " x " << c.height;
    }

    // The item's layout count is unchanged, so a new size only changes the root's transform.
    EXPECT_EQ (item->layouts, layouts) << "resizing lays no item out again";

    // A design width of 0 is ignored, so the 1.5 scale stays.
    f.rootNode().setProperty ("width", 0, nullptr);
    f.builder->updateLayout ({0, 0, 400, 300});
    EXPECT_TRUE (root->getTransform() == juce::AffineTransform::scale (1.5f)) << "a design width of 0 changes nothing";
}

TEST (CanvasBuilder, AnswersTheCanvasPropertyDefaults)
{
    KestraTest::CanvasItemFixture f;

    struct Case
    {
        const char* property;
        const char* expected;
    };

    // Each default is the same whatever the node type is.
    for (const auto& c :
         {Case{"display", "contents"}, Case{"lookAndFeel", "Tessavon 1"}, Case{"background-color", "0"},
          Case{"border-color", "0"}, Case{"caption-color", "0"}, Case{"VisibilityComparison", "Greater than"}})
        for (const auto* type : {"View", "Slider", "Anything"})
            EXPECT_EQ (f.builder->getPropertyDefault (c.property, type).toString(), c.expected)
                << c.property << " on " << type;
}

TEST (CanvasBuilder, ClearGuiUndoAndRedoSwapTheVeryTreesAndTheSelection)
{
    KestraTest::CanvasItemFixture f;
    const auto node = f.addNode ("Plain");
    f.build();
    f.builder->selectNodes ({node});

    const auto before = f.state.getGuiTree();
    // clearGUI puts a new tree in place of the old one, empties the selection and builds the new
    // tree, all as one undo step named "Clear GUI".
    f.builder->clearGUI();

    const auto cleared = f.state.getGuiTree();
    EXPECT_NE (cleared, before);
    EXPECT_TRUE (f.builder->getSelectedNodes().isEmpty());
    EXPECT_EQ (f.state.getUndoManager().getUndoDescription(), "Clear GUI");
    EXPECT_NE (f.builder->getRootItem(), nullptr) << "the new tree is built";
    EXPECT_EQ (f.itemFor (node), nullptr);

    // Undo brings back the very tree object from before, and the selection with it, so the old
    // node gets an item again.
    ASSERT_TRUE (f.state.getUndoManager().undo());
    EXPECT_EQ (f.state.getGuiTree(), before);
    EXPECT_EQ (f.builder->getSelectedNodes(), juce::Array<juce::ValueTree>{node});
    EXPECT_NE (f.itemFor (node), nullptr);

    ASSERT_TRUE (f.state.getUndoManager().redo());
    // Redo restores the first cleared tree itself instead of making a new one.
    EXPECT_EQ (f.state.getGuiTree(), cleared) << "redo brings back the first cleared tree";
    EXPECT_TRUE (f.builder->getSelectedNodes().isEmpty());
}

TEST (CanvasBuilder, DropsMoveInsideTheContainerOrInsertNewNodes)
{
    KestraTest::CanvasItemFixture f;
    auto root = f.rootNode();

    // Each case starts again from a, b, c, d, all at (10, 20).
    const auto reset = [&]
    {
        root.removeAllChildren (nullptr);

        for (const auto* name : {"a", "b", "c", "d"})
            f.addNode ("Plain", {{"name", name}, {"pos-x", 10}, {"pos-y", 20}});
    };

    struct Move
    {
        const char* dragged;
        int index;
        const char* order;
    };

    // An index of -1 appends. The index counts positions before the dragged node is taken out:
    // moving "a" from 0 to 3 puts it before "d", and 40 clamps to the end.
    for (const auto& c : {Move{"a", -1, "b,c,d,a"}, Move{"b", 1, "a,b,c,d"}, Move{"a", 3, "b,c,a,d"},
                          Move{"c", 0, "c,a,b,d"}, Move{"b", 40, "a,c,d,b"}})
    {
        reset();
        auto dragged = root.getChildWithProperty ("name", c.dragged);
        f.builder->draggedItemOnto (dragged, root, {}, c.index, true);
        EXPECT_EQ (typesOf (root).joinIntoString (","), c.order) << c.dragged << " to " << c.index;
    }

    reset();
    auto moved = root.getChildWithProperty ("name", "a");
    // A drop at a position writes that position onto the node and turns edit mode on.
    f.builder->draggedItemOnto (moved, root, {30, 40}, -1, true);
    EXPECT_EQ (moved["pos-x"], juce::var (30));
    EXPECT_EQ (moved["pos-y"], juce::var (40));
    EXPECT_TRUE (f.builder->isEditModeOn());

    juce::ValueTree fresh ("Plain");
    fresh.setProperty ("name", "new", nullptr).setProperty ("pos-x", 1, nullptr).setProperty ("pos-y", 2, nullptr);
    auto target = root.getChildWithProperty ("name", "c");
    // A new node dropped onto a child goes into that child's place in its parent. Its position is
    // shifted by the target's (10, 20), so (1, 2) becomes (11, 22).
    f.builder->draggedItemOnto (fresh, target, {}, -1, true);
    EXPECT_EQ (typesOf (root).joinIntoString (","), "b,new,c,d,a") << "inserted at the target's place";
    EXPECT_EQ (fresh["pos-x"], juce::var (11));
    EXPECT_EQ (fresh["pos-y"], juce::var (22));

    juce::ValueTree another ("Plain");
    another.setProperty ("name", "view drop", nullptr);
    f.builder->draggedItemOnto (another, root, {}, 1, true);
    EXPECT_EQ (root.getChild (1)["name"], juce::var ("view drop"));

    // One undo takes out the last drop completely, so each drop records exactly one step.
    f.state.getUndoManager().undo();
    EXPECT_FALSE (another.getParent().isValid()) << "each drop is one undo step";
}

TEST (CanvasBuilder, RefusedDropsChangeNeitherDesignNorHistory)
{
    KestraTest::CanvasItemFixture f;
    auto root = f.rootNode();
    auto container = f.addNode ("View", {{"name", "container"}});
    auto inner = f.addNode ("Plain", {{"name", "inner"}}, container);
    auto outside = f.addNode ("Plain", {{"name", "outside"}});
    juce::ValueTree group ("ItemGroup");
    juce::ValueTree member ("Plain");
    member.setProperty ("pos-x", 5, nullptr).setProperty ("pos-y", 6, nullptr);
    group.appendChild (member, nullptr);
    container.appendChild (group, nullptr);
    juce::ValueTree loose ("Plain");
    juce::ValueTree looseTarget ("Plain");
    // History is cleared here, so canUndo after each case shows that the refused drop recorded
    // nothing.
    f.state.getUndoManager().clearUndoHistory();

    const auto designBefore = root.createCopy();

    struct Case
    {
        const char* what;
        juce::ValueTree dragged, target;
    };

    // Refused cases: a container onto itself or into its own child, a node from another container,
    // a group dropped away from its parent, a target without a parent, and a node dropped onto a
    // different container.
    for (auto c :
         {Case{"onto itself", container, container}, Case{"into a node inside it", container, inner},
          Case{"from another container", inner, root}, Case{"an item group elsewhere", group, root},
          Case{"onto a parentless item", loose, looseTarget}, Case{"outside onto inner's view", outside, container}})
    {
        f.builder->draggedItemOnto (c.dragged, c.target, {7, 8}, 0, true);
        EXPECT_TRUE (root.isEquivalentTo (designBefore)) << c.what;
        EXPECT_FALSE (f.state.getUndoManager().canUndo()) << c.what;
        EXPECT_FALSE (loose.getParent().isValid()) << c.what;
    }

    // No refused drop turned edit mode on.
    EXPECT_FALSE (f.builder->isEditModeOn());

    // A group dropped into its own container moves each member by the drop point: (5, 6) plus (7,
    // 8) gives (12, 14).
    f.builder->draggedItemOnto (group, container, {7, 8}, -1, true);
    EXPECT_EQ (member["pos-x"], juce::var (12)) << "an accepted group drop offsets its members";
    EXPECT_EQ (member["pos-y"], juce::var (14));
}

TEST (CanvasBuilder, ItemMenuTogglesItemsInTheSelectionText)
{
    KestraTest::CanvasItemFixture f;
    juce::Value selection;
    // With no root item the menu filler is an empty function.
    EXPECT_FALSE ((bool) f.builder->createGuiItemMenuLambda (selection)) << "no root item yet";

    const auto plain = f.addNode ("Plain");
    const auto container = f.addNode ("View");
    const auto knob = f.addNode ("Knob", {}, container);
    f.build();

    // The selection is the Uuids joined by ";".
    selection = knob["Uuid"].toString();
    const auto fill = f.builder->createGuiItemMenuLambda (selection);
    ASSERT_TRUE ((bool) fill);

    juce::ComboBox box;
    fill (box);
    auto* menu = box.getRootMenu();
    // There are two top entries: the plain node, and a submenu for the container that holds the
    // knob.
    ASSERT_EQ (menu->getNumItems(), 2);

    juce::PopupMenu::MenuItemIterator top (*menu);
    ASSERT_TRUE (top.next());
    EXPECT_EQ (top.getItem().text, "Plain");
    EXPECT_FALSE (top.getItem().isTicked);
    top.getItem().action();
    // Ticking an item not yet in the selection adds its Uuid after a ";".
    EXPECT_EQ (selection.toString(), knob["Uuid"].toString() + ";" + plain["Uuid"].toString());

    ASSERT_TRUE (top.next());
    ASSERT_NE (top.getItem().subMenu, nullptr);
    juce::PopupMenu::MenuItemIterator inner (*top.getItem().subMenu);
    ASSERT_TRUE (inner.next());
    EXPECT_TRUE (inner.getItem().isTicked);
    // The knob was ticked, so its action takes it out and leaves only the plain node's Uuid.
    inner.getItem().action();
    EXPECT_EQ (selection.toString(), plain["Uuid"].toString());
}
} // namespace

namespace
{
TEST (CanvasBuilder, AnOverrideTreeReportsEveryChangeInsideIt)
{
    KestraTest::CanvasItemFixture f;
    juce::ValueTree overrideTree ("magic");
    juce::ValueTree child ("View");
    overrideTree.appendChild (child, nullptr);
    juce::StringArray changes;

    // The callback is given the node where the change happened: twice for a property change and
    // once for a child added or removed under "View".
    f.builder->setGuiTreeOverride (overrideTree,
                                   [&changes] (juce::ValueTree& tree) { changes.add (tree.getType().toString()); });
    EXPECT_EQ (f.builder->getGuiTree(), overrideTree);

    child.setProperty ("caption", "x", nullptr);
    child.appendChild (juce::ValueTree ("Plain"), nullptr);
    child.removeChild (0, nullptr);
    // A change in the state's own GUI tree is not reported while the override is in place.
    f.state.getGuiTree().getChildWithName ("View").setProperty ("caption", "elsewhere", nullptr);
    EXPECT_EQ (changes.joinIntoString (","), "View,View,View");

    // An empty override makes the builder use the state's GUI tree again.
    f.builder->setGuiTreeOverride ({}, {});
    EXPECT_EQ (f.builder->getGuiTree(), f.state.getGuiTree());
}
} // namespace
