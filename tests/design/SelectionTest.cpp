/*
 * Tests selection, resize handles, deferred selection notices and drag-and-drop in the design
 * builder. The Selection fixture builds labels A and B and a knob C in framework containers.
 * Recorder adds itself to the builder when constructed and removes itself when destroyed, so it
 * must be destroyed before its builder. The Drop fixture clears the undo history after building
 * its tree; the draggedItemOnto tests then check where a dropped node lands, what position it
 * gets, and that one undo restores the tree.
 */
#include "design/GuiItemBorderDragger.h"
#include "support/MessagePump.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using KestraTest::DesignFixture;
using Mavrel::MagicGUIBuilder;

/** Records what the builder tells its listeners, in one list. */
struct Recorder : MagicGUIBuilder::Listener
{
    explicit Recorder (MagicGUIBuilder& builderToWatch)
        : builder (builderToWatch)
    {
        builder.addListener (this);
    }

    ~Recorder() override { builder.removeListener (this); }

    void selectionChanged (const juce::ValueTree& node) override
    {
        // An invalid node is recorded as "none".
        events.add ("selected " + (node.isValid() ? node["name"].toString() : juce::String ("none")));
    }

    void editModeChanged (bool isEditing) override { events.add (isEditing ? "editing" : "not editing"); }

    MagicGUIBuilder& builder;
    juce::StringArray events;
};

/** A design with three labels A, B and C in the framework's containers. */
struct Selection : DesignFixture
{
    Selection()
    {
        // Set before build so the items are made in the framework's containers.
        builder.frameworkContainers = true;
        a = addNode ("Label", {{"name", "A"}});
        b = addNode ("Label", {{"name", "B"}});
        c = addNode ("Knob", {{"name", "C"}});
        build();
    }

    // Dereferences the found item without a check, so callers pass only nodes of the built tree.
    Mavrel::GuiItem& item (const juce::ValueTree& node) const { return *builder.getRootItem()->findItemForNode (node); }

    juce::ValueTree a, b, c;
};

TEST (Selection, NodesAreSelectedOnceInTheOrderGiven)
{
    Selection f;
    Recorder recorder (f.builder);

    // The invalid tree is dropped and the repeated a keeps its first place. The first node becomes
    // the primary selection, and a single notice names it.
    f.builder.selectNodes ({f.a, juce::ValueTree(), f.b, f.a});
    EXPECT_EQ (f.builder.getSelectedNodes(), juce::Array<juce::ValueTree> ({f.a, f.b}));
    EXPECT_EQ (f.builder.getSelectedNode(), f.a);
    EXPECT_EQ (recorder.events, juce::StringArray ("selected A"));

    f.builder.selectNodes ({f.a, f.b});
    EXPECT_EQ (recorder.events.size(), 1) << "the same selection again notifies nobody";

    // The same two nodes in another order change the primary node, which is announced once.
    f.builder.selectNodes ({f.b, f.a});
    EXPECT_EQ (recorder.events, juce::StringArray ("selected A", "selected B")) << "another order notifies once";

    // Setting an invalid node clears the whole selection.
    f.builder.setSelectedNode ({});
    EXPECT_TRUE (f.builder.getSelectedNodes().isEmpty());
    EXPECT_FALSE (f.builder.getSelectedNode().isValid());
    EXPECT_EQ (recorder.events[2], "selected none");
}

TEST (Selection, LeavingEditModeClearsTheSelectionFirst)
{
    Selection f;
    f.builder.setEditMode (true);
    f.builder.setSelectedNode (f.a);
    // The recorder is added after selecting, so only the effects of leaving edit mode are
    // recorded.
    Recorder recorder (f.builder);

    f.builder.setEditMode (false);
    EXPECT_EQ (recorder.events, juce::StringArray ("selected none", "not editing", "not editing"))
        << "the editor tree's echo repeats the edit-mode call";
    EXPECT_EQ (f.state.getEditorTree()["edit-mode-enabled"], juce::var (false));
}

TEST (Selection, SelectedItemsGetHandlesOnlyInEditMode)
{
    // Not resizable, so when selected it gets a move handle only.
    struct Fixed : KestraTest::TestItem
    {
        using TestItem::TestItem;
        bool isResizable() const override { return false; }
    };

    Selection f;
    f.builder.registerFactory (
        "Fixed",
        [] (MagicGUIBuilder& builder, const juce::ValueTree& node) -> std::unique_ptr<Mavrel::GuiItem>
        { return std::make_unique<Fixed> (builder, node); },
        false, {});
    const auto fixed = f.addNode ("Fixed");
    const auto rootNode = f.builder.getGuiRootNode();
    // Reports "move" when the item has a component dragger, and appends "+resize" when it has a
    // border dragger.
    const auto handles = [&f] (const juce::ValueTree& node)
    {
        auto& item = f.item (node);
        return juce::String (item.getComponentDragger() != nullptr ? "move" : "-")
               + (item.getBorderDragger() != nullptr ? "+resize" : "");
    };

    f.builder.selectNodes ({f.a});
    EXPECT_EQ (handles (f.a), "-") << "not in edit mode";
    f.builder.setEditMode (true);
    EXPECT_EQ (handles (f.a), "-") << "switching edit mode on selects nothing";

    // The root is selected along with the others, to check it is left without handles.
    f.builder.selectNodes ({rootNode, f.a, fixed});
    EXPECT_EQ (handles (rootNode), "-") << "the root never gets handles";
    EXPECT_EQ (handles (f.a), "move+resize");
    EXPECT_EQ (handles (fixed), "move");

    auto* frame = f.item (f.a).getBorderDragger();
    EXPECT_TRUE (frame->isVisible());
    EXPECT_EQ (frame->getBounds(), f.item (f.a).getLocalBounds());
    // The frame covers the item and is its last, topmost child.
    EXPECT_EQ (f.item (f.a).getChildComponent (f.item (f.a).getNumChildComponents() - 1), frame) << "on top";

    f.builder.selectNodes ({f.a, f.b});
    EXPECT_EQ (handles (f.a), "move+resize") << "a node that stays selected keeps its handles";
    // Dropping fixed from the selection removes its handle.
    EXPECT_EQ (handles (fixed), "-");
    EXPECT_EQ (handles (f.b), "move+resize");

    f.builder.setEditMode (false);
    EXPECT_EQ (handles (f.a), "-");
    EXPECT_EQ (handles (f.b), "-");
}

TEST (Selection, TheResizeFrameResizesInOneTransactionAndSavesAtTheEnd)
{
    // Records each border change and counts saves; a save writes the width through the undo
    // manager.
    struct Resized : KestraTest::TestItem
    {
        using TestItem::TestItem;
        void borderDragged (juce::Rectangle<int> change) override { changes.add (change); }
        void savePositionToNode() override
        {
            ++saves;
            configNode.setProperty ("pos-width", getWidth(), builder.getUndoManager());
        }
        juce::Array<juce::Rectangle<int>> changes;
        int saves = 0;
    };

    Selection f;
    f.builder.registerFactory (
        "Resized",
        [] (MagicGUIBuilder& builder, const juce::ValueTree& node) -> std::unique_ptr<Mavrel::GuiItem>
        { return std::make_unique<Resized> (builder, node); },
        false, {});
    auto rootNode = f.builder.getGuiRootNode();
    rootNode.setProperty ("display", "contents", nullptr);
    const auto node = f.addNode ("Resized", {{"pos-x", 10}, {"pos-y", 10}, {"pos-width", 100}, {"pos-height", 50}});
    f.builder.setEditMode (true);
    f.builder.setSelectedNode (node);
    auto& item = dynamic_cast<Resized&> (f.item (node));
    auto& frame = *item.getBorderDragger();

    // Builds a left-button event on the frame at position, with the press at downAt; it counts as
    // dragged when the two points differ.
    const auto at = [&frame] (juce::Point<float> position, juce::Point<float> downAt)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &frame, &frame, now, downAt, now, 1, position != downAt);
    };

    // A point on the right edge of the 100-wide item, halfway down its 50 height.
    const juce::Point<float> rightEdge (99.0f, 25.0f);
    frame.mouseDown (at (rightEdge, rightEdge));
    frame.mouseDrag (at (rightEdge + juce::Point<float> (20.0f, 0.0f), rightEdge));
    frame.mouseDrag (at (rightEdge + juce::Point<float> (30.0f, 0.0f), rightEdge));
    EXPECT_EQ (item.getWidth(), 130);
    // Drags of 20 and then 30 from the press report changes of 20 and 10, each measured from the
    // previous drag, and the width grows from 100 to 130.
    EXPECT_EQ (item.changes, juce::Array<juce::Rectangle<int>> (
                                 {juce::Rectangle<int> (0, 0, 20, 0), juce::Rectangle<int> (0, 0, 10, 0)}));

    frame.mouseUp (at (rightEdge + juce::Point<float> (30.0f, 0.0f), rightEdge));
    EXPECT_EQ (item.saves, 0) << "the position is saved once the mouse handling has finished";
    // The save arrives through the message loop after mouseUp returns.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&item] { return item.saves == 1; }));
    EXPECT_EQ (f.builder.getUndo().getUndoDescription(), "Drag component position") << "begun by the mouse press";
    EXPECT_EQ (node["pos-width"], juce::var (130));
}

TEST (Selection, UpdateSelectedNodeTellsTheListenersNowOrLater)
{
    // Heap-allocated so it can be destroyed while a posted call is still pending.
    auto f = std::make_unique<Selection>();
    f->builder.setSelectedNode (f->b);
    auto recorder = std::make_unique<Recorder> (f->builder);

    // false tells the listeners at once.
    f->builder.updateSelectedNode (false);
    EXPECT_EQ (recorder->events, juce::StringArray ("selected B"));

    // true posts the notice; it reads the selection at delivery, so C is heard twice.
    f->builder.updateSelectedNode (true);
    EXPECT_EQ (recorder->events.size(), 1);
    f->builder.setSelectedNode (f->c);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (recorder->events, juce::StringArray ("selected B", "selected C", "selected C"))
        << "the posted call tells the selection at delivery";

    f->builder.updateSelectedNode (true);
    // The recorder goes first because its destructor removes it from the builder.
    recorder.reset();
    f.reset();
    EXPECT_TRUE (KestraTest::flushMessages()); // the posted call finds no builder and does nothing
}

TEST (Selection, UpdateSelectedNodeIsSilentWhileAnItemIsBeingBuilt)
{
    struct Eager : KestraTest::TestItem
    {
        Eager (MagicGUIBuilder& builder, const juce::ValueTree& node)
            : TestItem (builder, node)
        {
            // Called while the item is still being built; the test expects no notice from it.
            builder.updateSelectedNode (false);
        }
    };

    Selection f;
    f.builder.registerFactory (
        "Eager",
        [] (MagicGUIBuilder& builder, const juce::ValueTree& node) -> std::unique_ptr<Mavrel::GuiItem>
        { return std::make_unique<Eager> (builder, node); },
        false, {});
    f.addNode ("Eager");
    Recorder recorder (f.builder);
    f.build();
    EXPECT_TRUE (recorder.events.isEmpty());
}

//==============================================================================
/** The root holds a "View" with one child, a slider at (100, 20) and the dragged label. */
struct Drop : DesignFixture
{
    Drop()
    {
        view = addNode ("View", {{"name", "view"}});
        inner = addNode ("Label", {{"name", "inner"}}, view);
        slider = addNode ("Slider", {{"name", "slider"}, {"pos-x", 100}, {"pos-y", 20}});
        dragged = addNode ("Label", {{"name", "dragged"}});
        builder.getUndo().clearUndoHistory();
    }

    juce::String order (const juce::ValueTree& parentNode) const
    {
        juce::StringArray names;
        for (const auto& child : parentNode)
            names.add (child["name"].toString());
        return names.joinIntoString (" ");
    }

    juce::ValueTree view, inner, slider, dragged;
};

TEST (DraggedItemOnto, AViewTakesTheNodeAtTheIndex)
{
    struct Case
    {
        juce::Point<int> position;
        int index;
        juce::var x, y;
        const char* order;
    };
    // A given index, even one past the end such as 5, places the node without writing a position.
    // -1 appends it and stores the drop point as pos-x and pos-y.
    const Case cases[] = {
        {{0, 40}, 0, {}, {}, "dragged inner"},
        {{30, 40}, -1, 30, 40, "inner dragged"},
        {{30, 0}, 5, {}, {}, "inner dragged"},
    };

    for (const auto& c : cases)
    {
        Drop f;
        f.builder.draggedItemOnto (f.dragged, f.view, c.position, c.index, true);
        EXPECT_EQ (f.dragged.getParent(), f.view);
        EXPECT_EQ (f.order (f.view), c.order);
        EXPECT_EQ (f.dragged["pos-x"], c.x) << c.position.toString();
        EXPECT_EQ (f.dragged["pos-y"], c.y) << c.position.toString();
        // Dropping an item switches edit mode on.
        EXPECT_TRUE (f.builder.isEditModeOn());
    }
}

TEST (DraggedItemOnto, AnotherItemTakesItAsASiblingOffsetByItsPosition)
{
    Drop f;
    auto root = f.builder.getGuiRootNode();
    const auto before = root.createCopy();

    // Dropping onto the slider at (30, 40) adds the slider's (100, 20), giving 130 and 60.
    f.builder.draggedItemOnto (f.dragged, f.slider, {30, 40}, -1, true);
    EXPECT_EQ (f.order (root), "view dragged slider") << "inserted before the slider";
    EXPECT_EQ (f.dragged["pos-x"], juce::var (130));
    EXPECT_EQ (f.dragged["pos-y"], juce::var (60));

    EXPECT_TRUE (f.builder.getUndo().undo());
    EXPECT_TRUE (root.isEquivalentTo (before)) << "one undo restores parent, index and position";
    EXPECT_FALSE (f.builder.getUndo().canUndo());

    // A text position counts with its leading whole number.
    auto target = f.slider;
    target.setProperty ("pos-x", "25%", nullptr);
    f.builder.draggedItemOnto (f.dragged, f.slider, {0, 0}, -1, true);
    // "25%" counts as 25, plus the drop's 0; pos-y is the slider's 20 plus 0.
    EXPECT_EQ (f.dragged["pos-x"], juce::var (25));
    EXPECT_EQ (f.dragged["pos-y"], juce::var (20));

    // Stored positions beyond int's range are held to it before they are added.
    EXPECT_TRUE (f.builder.getUndo().undo());
    target.setProperty ("pos-x", 1.0e39, nullptr);
    target.setProperty ("pos-y", -std::numeric_limits<double>::infinity(), nullptr);
    f.dragged.setProperty ("pos-y", -3.0e38, nullptr);
    f.builder.draggedItemOnto (f.dragged, f.slider, {0, 0}, -1, true);
    // 1.0e39 is held to the int maximum and negative infinity to the int minimum before the drop's
    // 0 is added.
    EXPECT_EQ (f.dragged["pos-x"], juce::var (std::numeric_limits<int>::max()));
    EXPECT_EQ (f.dragged["pos-y"], juce::var (std::numeric_limits<int>::min()));
}

TEST (DraggedItemOnto, DropsThatWouldLoseNodesAreRefused)
{
    Drop f;
    juce::ValueTree loose ("Slider");
    // Each drop must leave the tree unchanged, record nothing to undo and keep edit mode off.
    const std::pair<juce::ValueTree, juce::ValueTree> drops[] = {
        {f.dragged, f.dragged}, // onto itself
        {f.view, f.inner},      // onto a node inside the dragged one
        {f.dragged, loose},     // onto a parentless node that is not a "View"
    };

    const auto before = f.builder.getGuiRootNode().createCopy();
    for (auto [dragged, target] : drops)
    {
        f.builder.draggedItemOnto (dragged, target, {30, 40}, -1, true);
        EXPECT_TRUE (f.builder.getGuiRootNode().isEquivalentTo (before)) << target["name"].toString();
        EXPECT_FALSE (f.builder.getUndo().canUndo());
        EXPECT_FALSE (f.builder.isEditModeOn());
    }
}
} // namespace
