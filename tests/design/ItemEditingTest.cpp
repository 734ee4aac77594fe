/*
 * Tests how GUI items behave in edit mode: click selection, mouse interception, dragging an item
 * to save its position in one undoable transaction, resizing through the border frame, and drops
 * of controller, selection and XML descriptions. `ControlItem` reports the node's parameter and
 * records resize steps and unhandled drops. The `Editing` fixture turns on framework containers,
 * registers the "Control" factory and strips the root of margin, padding, border and caption, so
 * the root's content area is exactly the given size and pixel drags map directly to position
 * values. Helpers build press, drag and release sequences and read the four position properties as
 * one string.
 */
#include "design/GuiItemBorderDragger.h"
#include "design/state/MagicProcessorState.h"
#include "support/MouseEvents.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::leftButton;
using KestraTest::TestItem;
using Mavrel::GuiItem;

// A left press with shift held; it toggles selection on click and, during a drag, drops the item's
// handles.
const juce::ModifierKeys shiftClick{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier};

/** A label that controls the parameter it is bound to and records its resize steps. */
class ControlItem : public TestItem
{
public:
    using TestItem::TestItem;

    // Ignores the point and returns the node's "parameter" property, which lets controller drops
    // find a parameter to map.
    juce::String getControlledParameterID (juce::Point<int>) override { return configNode["parameter"].toString(); }
    // Keeps every change rectangle the border frame reports, in order, so tests can check each
    // resize step.
    void borderDragged (juce::Rectangle<int> change) override { steps.push_back (change); }
    // Collects the descriptions of drops the item does not handle itself.
    void unhandledItemDropped (const SourceDetails& details) override { unhandled.add (details.description); }

    std::vector<juce::Rectangle<int>> steps;
    juce::StringArray unhandled;
};

/** A mouse event whose press was at another position, as a drag's events are. */
juce::MouseEvent dragEvent (juce::Component& component, juce::Point<float> downAt, juce::Point<float> position,
                            juce::ModifierKeys modifiers = leftButton)
{
    // Event time and press time are the same instant, and the click count is 1. The last argument
    // marks the mouse as moved whenever the press and current positions differ.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, 1,
                             downAt != position);
}

/** Items in the framework's root container, whose content area is the whole parent. */
struct Editing : DesignFixture
{
    explicit Editing (int width = 200, int height = 100)
    {
        // Framework containers are turned on, and the root gets no margin, padding, border or
        // caption, with display "contents", so nothing reduces its content area below width x
        // height.
        builder.frameworkContainers = true;
        builder.registerFactory ("Control",
                                 [] (Mavrel::MagicGUIBuilder& b, const juce::ValueTree& n) -> std::unique_ptr<GuiItem>
                                 { return std::make_unique<ControlItem> (b, n); },
                                 false, {});

        auto root = builder.getGuiRootNode();
        for (const auto* name : {"margin", "padding", "border"})
            root.setProperty (name, 0, nullptr);
        root.setProperty ("display", "contents", nullptr);
        root.setProperty ("caption", "", nullptr);
        root.setProperty ("width", width, nullptr);
        root.setProperty ("height", height, nullptr);
    }

    juce::ValueTree add (const juce::NamedValueSet& properties, const juce::Identifier& type = "Control")
    {
        return addNode (type, properties);
    }

    ControlItem& item (const juce::ValueTree& node) const
    {
        // A reference `dynamic_cast` throws `std::bad_cast` if the found item is not a
        // `ControlItem`.
        return dynamic_cast<ControlItem&> (*builder.getRootItem()->findItemForNode (node));
    }

    void click (const juce::ValueTree& node, juce::ModifierKeys modifiers = leftButton)
    {
        auto& target = item (node);
        // Press and release happen at the same point, so no drag starts and only click handling
        // runs.
        target.mouseDown (KestraTest::mouseEvent (target, {5.0f, 5.0f}, modifiers));
        target.mouseUp (KestraTest::mouseEvent (target, {5.0f, 5.0f}, modifiers));
    }

    /** Presses at (5, 5), drags by (dx, dy), releases and lets the position save run. */
    void drag (const juce::ValueTree& node, int dx, int dy)
    {
        auto& target = item (node);
        const juce::Point<float> start (5.0f, 5.0f);
        target.mouseDown (KestraTest::mouseEvent (target, start));
        const auto to = start + juce::Point<float> ((float) dx, (float) dy);
        target.mouseDrag (dragEvent (target, start, to));
        // The release is reported at the press point, so the saved position comes from the drag
        // step's movement rather than from the release position.
        target.mouseUp (dragEvent (target, start, to - juce::Point<float> ((float) dx, (float) dy)));
        target.handleUpdateNowIfNeeded();
    }

    static juce::NamedValueSet at (const juce::var& x, const juce::var& y, const juce::var& w, const juce::var& h,
                                   juce::NamedValueSet properties = {})
    {
        // Writes into a copy of `properties`, replacing any position keys it already has.
        properties.set ("pos-x", x);
        properties.set ("pos-y", y);
        properties.set ("pos-width", w);
        properties.set ("pos-height", h);
        return properties;
    }

    /** The four position values, joined by blanks. */
    static std::string position (const juce::ValueTree& node)
    {
        // `toString` gives "50%" for string values and "10" for integers, so relative and pixel
        // values can be compared as one string.
        return juce::StringArray (node["pos-x"].toString(), node["pos-y"].toString(), node["pos-width"].toString(),
                                  node["pos-height"].toString())
            .joinIntoString (" ")
            .toStdString();
    }
};

TEST (ItemEditing, ClicksSelectShiftClicksToggleAndRightClicksDoNothing)
{
    Editing f;
    const auto a = f.add ({{"name", "A"}});
    const auto b = f.add ({{"name", "B"}});
    const auto c = f.add ({{"name", "C"}});
    f.build();
    f.builder.setEditMode (true);
    const auto selection = [&f] { return f.builder.getSelectedNodes(); };

    f.click (a);
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({a}));
    f.click (b, shiftClick);
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({a, b}));
    f.click (b, shiftClick);
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({a}));

    f.builder.selectNodes ({a, b, c});
    f.click (b);
    // A plain click on a member of a multi-node selection keeps the whole group, while a right
    // click (below) changes nothing.
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({a, b, c})) << "a plain click keeps a group";

    f.click (c, KestraTest::rightButton);
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({a, b, c}));

    f.builder.setSelectedNode (a);
    // A plain click on a node outside the current selection replaces it with that node alone.
    f.click (c);
    EXPECT_EQ (selection(), juce::Array<juce::ValueTree> ({c}));
}

TEST (ItemEditing, EditModeSendsTheWidgetsClicksToTheItem)
{
    Editing f;
    const auto a = f.add ({});
    f.build();
    auto& item = f.item (a);

    f.builder.setEditMode (true);
    bool itemClicks = false, childClicks = false, widgetClicks = false, widgetChildClicks = false;
    item.getInterceptsMouseClicks (itemClicks, childClicks);
    item.widget.getInterceptsMouseClicks (widgetClicks, widgetChildClicks);
    // In edit mode the item takes all clicks and the widget takes none, so clicks reach the item's
    // selection handling instead of the control.
    EXPECT_TRUE (itemClicks && childClicks);
    EXPECT_FALSE (widgetClicks || widgetChildClicks);

    f.builder.setEditMode (false);
    item.getInterceptsMouseClicks (itemClicks, childClicks);
    item.widget.getInterceptsMouseClicks (widgetClicks, widgetChildClicks);
    // Outside edit mode the item lets clicks pass to its children and the widget receives them.
    EXPECT_FALSE (itemClicks);
    EXPECT_TRUE (childClicks && widgetClicks && widgetChildClicks);
}

TEST (ItemEditing, ADragWritesThePositionInOneUndoableTransaction)
{
    struct Case
    {
        juce::NamedValueSet start;
        std::string saved;
    };

    // The root is 200 wide and each drag moves 50 pixels right. Each value keeps its unit: "0%"
    // becomes 50 / 200 = "25%", 0 becomes 50, and -20 becomes 30. Values the drag does not change,
    // such as "10%", are written back as they were.
    const Case cases[] = {
        {Editing::at ("0%", "0%", "50%", "20%"), "25% 0% 50% 20%"},
        {Editing::at (0, 10, 100, 20), "50 10 100 20"},
        {Editing::at (-20, "10%", 40, "50%"), "30 10% 40 50%"},
    };

    for (const auto& c : cases)
    {
        Editing f;
        const auto node = f.add (c.start);
        f.build();
        f.builder.setEditMode (true);
        f.click (node);
        // Cleared after the selecting click so that the only undoable step left is the drag.
        f.builder.getUndo().clearUndoHistory();
        const auto before = Editing::position (node);

        f.drag (node, 50, 0);

        EXPECT_EQ (Editing::position (node), c.saved);
        EXPECT_EQ (f.builder.getUndo().getUndoDescription(), "Drag component position");
        EXPECT_FALSE (f.builder.isSavingPosition());

        f.builder.getUndo().undo();
        EXPECT_EQ (Editing::position (node), before);
        // A single undo restores all four values and leaves nothing to undo, so the drag wrote
        // them in one transaction.
        EXPECT_FALSE (f.builder.getUndo().canUndo()) << "one transaction";
    }
}

TEST (ItemEditing, AnEmptyContentAreaKeepsRelativeValues)
{
    // A zero-wide content area leaves no width to divide by for percentages, so relative x and
    // width are kept as written.
    Editing f (0, 100);
    const auto node = f.add (Editing::at ("10%", 10, "50%", 30));
    f.build();
    f.builder.setEditMode (true);
    f.click (node);
    // Runs any pending position update right away, so the check below sees what it wrote.
    f.item (node).handleUpdateNowIfNeeded();

    EXPECT_EQ (Editing::position (node), "10% 10 50% 30");
}

TEST (ItemEditing, AnItemOutsideAnyContainerWritesZeroAndItsPixelSize)
{
    DesignFixture f;
    auto node = f.addNode ("Label");
    // Built directly, so the item has no parent container. The save writes integer 0 for x and y,
    // and the pixel width and height as strings.
    TestItem item (f.builder, node);
    item.setBounds (30, 40, 120, 60);

    item.savePositionToNode();

    EXPECT_TRUE (node["pos-x"].isInt());
    EXPECT_EQ ((int) node["pos-x"], 0);
    EXPECT_TRUE (node["pos-y"].isInt());
    EXPECT_EQ (node["pos-width"], juce::var ("120"));
    EXPECT_EQ (node["pos-height"], juce::var ("60"));
}

TEST (ItemEditing, TheFrameReportsEachStepAndSavesOnRelease)
{
    Editing f;
    const auto node = f.add (Editing::at (10, 10, 100, 50));
    f.build();
    f.builder.setEditMode (true);
    f.click (node);
    f.builder.getUndo().clearUndoHistory();

    auto& item = f.item (node);
    auto* frame = item.getBorderDragger();
    ASSERT_NE (frame, nullptr);

    // (99, 49) is the bottom-right pixel of the 100 x 50 item, so the frame drags that corner and
    // resizes both width and height.
    const juce::Point<float> corner (99.0f, 49.0f);
    frame->mouseDown (dragEvent (*frame, corner, corner));
    frame->mouseDrag (dragEvent (*frame, corner, corner + juce::Point<float> (10.0f, 5.0f)));
    frame->mouseDrag (dragEvent (*frame, corner, corner + juce::Point<float> (30.0f, 5.0f)));
    EXPECT_EQ (node["pos-width"], juce::var (100)) << "nothing is written while resizing";
    frame->mouseUp (dragEvent (*frame, corner, corner + juce::Point<float> (30.0f, 5.0f)));
    item.handleUpdateNowIfNeeded();

    // Each step is the change since the previous drag event, not since the press: first (10, 5),
    // then a further 20 across and 0 down, for a final size of 130 x 55.
    EXPECT_EQ (item.steps, (std::vector<juce::Rectangle<int>>{{0, 0, 10, 5}, {0, 0, 20, 0}}));
    EXPECT_EQ (Editing::position (node), "10 10 130 55");
    EXPECT_EQ (f.builder.getUndo().getUndoDescription(), "Drag component position");
}

TEST (ItemEditing, AShiftDragDropsTheHandles)
{
    Editing f;
    const auto node = f.add (Editing::at (10, 10, 100, 50));
    f.build();
    f.builder.setEditMode (true);
    f.click (node);
    auto& item = f.item (node);
    ASSERT_NE (item.getComponentDragger(), nullptr);

    item.mouseDown (KestraTest::mouseEvent (item, {5.0f, 5.0f}, shiftClick));
    // Makes the node selected before the drag, whatever the shift press did to the selection.
    f.builder.setSelectedNode (node);
    item.mouseDrag (dragEvent (item, {5.0f, 5.0f}, {25.0f, 5.0f}, shiftClick));

    EXPECT_EQ (item.getComponentDragger(), nullptr);
    EXPECT_EQ (item.getBorderDragger(), nullptr);
    // A shift drag removes the component and border draggers and leaves the item where it was; the
    // drag is described as "selected".
    EXPECT_EQ (item.getBounds(), juce::Rectangle<int> (10, 10, 100, 50)) << "not moved";
    EXPECT_EQ (item.getDragDescription (KestraTest::mouseEvent (item, {})), "selected");
}

TEST (ItemEditing, ControllerDropsShowTheParameterAndAddAMapping)
{
    Editing f;
    const auto node = f.add (Editing::at (0, 0, 100, 50, {{"parameter", "gain"}}));
    f.build();
    auto& item = f.item (node);
    auto settings = f.state.getMidiMapper().getSettingsTree();
    const auto mappingsBefore = settings.getChildWithName ("mappings").getNumChildren();

    // Reads the hover text between entering and dropping, because the drop clears it.
    const auto drop = [&item] (const juce::String& description)
    {
        const juce::DragAndDropTarget::SourceDetails details (description, nullptr, {10, 10});
        item.itemDragEnter (details);
        const auto shown = item.getDragHoverText();
        item.itemDropped (details);
        return shown;
    };

    // "dragCC:0" and "dragCC:x" still show the parameter's name on hover, but neither adds a
    // mapping.
    EXPECT_EQ (drop ("dragCC:0"), "Gain");
    EXPECT_EQ (drop ("dragCC:x"), "Gain");
    EXPECT_EQ (settings.getChildWithName ("mappings").getNumChildren(), mappingsBefore);

    // "dragCC:7" adds a "mapping" child with cc 7 and the parameter ID, and the mapper's table
    // gets exactly one entry for 7.
    EXPECT_EQ (drop ("dragCC:7"), "Gain");
    EXPECT_TRUE (item.getDragHoverText().isEmpty());
    auto mappings = settings.getChildWithName ("mappings");
    ASSERT_EQ (mappings.getNumChildren(), mappingsBefore + 1);
    const auto added = mappings.getChild (mappings.getNumChildren() - 1);
    EXPECT_EQ (added.getType().toString(), "mapping");
    EXPECT_EQ (added["cc"], juce::var (7));
    EXPECT_EQ (added["parameter"], juce::var ("gain"));
    ASSERT_EQ (f.state.getMidiMapper().getTable().count (7), 1u);
    // Removes the added mapping so the settings tree is back to its earlier state.
    mappings.removeChild (added, nullptr);

    item.itemDragEnter ({"dragCC:3", nullptr, {}});
    item.itemDragExit ({"dragCC:3", nullptr, {}});
    EXPECT_TRUE (item.getDragHoverText().isEmpty()) << "cleared when the drag leaves";

    item.itemDragEnter ({"selected", nullptr, {}});
    // A description that is not a controller drag shows no hover text.
    EXPECT_TRUE (item.getDragHoverText().isEmpty());
}

TEST (ItemEditing, DroppedNodesAreMovedOrInsertedAndOtherDropsPassedOn)
{
    Editing f;
    const auto root = f.builder.getGuiRootNode();
    const auto target = f.add (Editing::at (0, 0, 100, 50));
    const auto other = f.add (Editing::at (100, 0, 100, 50));
    f.build();
    f.builder.setEditMode (true);

    f.builder.setSelectedNode (other);
    // A "selected" drop moves the selected node, which starts at index 1, and records an undoable
    // action.
    f.item (target).itemDropped ({"selected", nullptr, {10, 10}});
    EXPECT_NE (root.indexOf (other), 1) << "the selected node was moved";
    EXPECT_TRUE (f.builder.getUndo().canUndo());

    const auto children = root.getNumChildren();
    // A description that parses as XML is inserted as a new child node of the root.
    f.item (target).itemDropped ({"<Label name=\"new\"/>", nullptr, {10, 10}});
    EXPECT_EQ (root.getNumChildren(), children + 1);
    EXPECT_TRUE (root.getChildWithProperty ("name", "new").isValid());

    // Text that is neither "selected" nor XML is passed to `unhandledItemDropped` unchanged.
    f.item (target).itemDropped ({"no xml", nullptr, {10, 10}});
    EXPECT_EQ (f.item (target).unhandled, juce::StringArray ("no xml"));
}
} // namespace
