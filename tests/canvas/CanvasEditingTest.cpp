/*
 * Tests editing on canvas items in edit mode: selection by clicks and modifiers, dragging and
 * locks, which component gets mouse hits, drag descriptions, resize borders, selection outlines
 * and style copying. The helpers make mouse events and call an item's mouseDown, mouseDrag and
 * mouseUp directly, so each gesture runs in order without a real mouse. Nodes are placed with a
 * fixed 50 by 40 size, and the clicks land at (5, 5) inside the item.
 */
#include "canvas/AsyncMessageBox.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;
using KestraTest::leftButton;
using Tessavon::Pellomir::AsyncMessageBox;

// Modifier sets for the gestures below; each includes a mouse button, as a real press would.
const juce::ModifierKeys shiftRight{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::rightButtonModifier};
const juce::ModifierKeys shiftLeft{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys commandLeft{juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys commandShiftLeft{juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                          | juce::ModifierKeys::leftButtonModifier};

// Every placed node is 50 by 40, so a press at (5, 5) always falls inside its item.
juce::NamedValueSet placed (int x, int y, juce::NamedValueSet properties = {})
{
    properties.set ("pos-x", x);
    properties.set ("pos-y", y);
    properties.set ("pos-width", 50);
    properties.set ("pos-height", 40);
    return properties;
}

/** A mouse event whose press was at another position, as a drag's events are. */
juce::MouseEvent editingDragEvent (juce::Component& component, juce::Point<float> downAt, juce::Point<float> position,
                                   juce::ModifierKeys modifiers)
{
    // The press and the event share one time. The last argument marks the event as dragged
    // whenever the two positions differ, which the item's drag handling looks for.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, 1,
                             downAt != position);
}

/** Presses on the item, drags it by 20 px to the right and releases, with the given modifiers. */
void dragBy20 (juce::Component& item, juce::ModifierKeys modifiers = leftButton)
{
    const juce::Point<float> start (5.0f, 5.0f), end (25.0f, 5.0f);
    // Down, drag and up all use the same modifiers, as one continuous gesture would.
    item.mouseDown (KestraTest::mouseEvent (item, start, modifiers));
    item.mouseDrag (editingDragEvent (item, start, end, modifiers));
    item.mouseUp (editingDragEvent (item, start, end, modifiers));
}

void click (juce::Component& item, juce::ModifierKeys modifiers = leftButton)
{
    item.mouseDown (KestraTest::mouseEvent (item, {5.0f, 5.0f}, modifiers));
    item.mouseUp (KestraTest::mouseEvent (item, {5.0f, 5.0f}, modifiers));
}

TEST (CanvasEditing, ShiftWithTheRightButtonSelectsNothingAndDoesNotDrag)
{
    CanvasItemFixture f;
    auto node = f.addNode ("Plain", placed (10, 10));
    f.build();
    f.builder->setEditMode (true);
    auto* item = f.itemFor (node);
    const auto bounds = item->getBounds();

    // Shift with the right button selects nothing and leaves the bounds where they were.
    dragBy20 (*item, shiftRight);
    EXPECT_TRUE (f.builder->getSelectedNodes().isEmpty());
    EXPECT_EQ (item->getBounds(), bounds);

    dragBy20 (*item); // a plain drag selects and moves it
    EXPECT_EQ (f.builder->getSelectedNodes(), juce::Array<juce::ValueTree> (node));
    EXPECT_EQ (item->getX(), bounds.getX() + 20);
}

TEST (CanvasEditing, LockedItemsAndItemsUnderALockedParentDoNotMove)
{
    CanvasItemFixture f;
    // The locked view shows its contents, so the node under it gets an item of its own to drag.
    auto lockedView = f.addNode ("View", placed (0, 0, {{"locked", true}, {"display", "contents"}}));
    auto underLocked = f.addNode ("Plain", placed (5, 5), lockedView);
    auto locked = f.addNode ("Plain", placed (100, 100, {{"locked", true}}));
    auto free = f.addNode ("Plain", placed (200, 200));
    f.build();
    f.builder->setEditMode (true);

    for (const auto& node : {underLocked, locked, free})
    {
        auto* item = f.itemFor (node);
        ASSERT_NE (item, nullptr);
        const auto x = item->getX();
        dragBy20 (*item);
        // Only the free node moves by 20; a locked node and a node under a locked parent stay
        // where they were.
        EXPECT_EQ (item->getX(), node == free ? x + 20 : x) << node.getParent().getType().toString();
    }
}

TEST (CanvasEditing, OutsideEditModeTheWidgetTakesTheClicks)
{
    CanvasItemFixture f;
    auto node = f.addNode ("Plain", placed (100, 100));
    f.build();
    auto* item = f.itemFor (node);
    // The item's centre in the parent's coordinates, used for hit tests below.
    const auto centre = f.parent.getLocalPoint (item, item->getLocalBounds().getCentre());
    // getComponentAt finds nothing in a component that is not visible, so the parent is shown
    // first.
    f.parent.setVisible (true);

    for (const auto editing : {false, true, false})
    {
        f.builder->setEditMode (editing);
        juce::Component* target = f.parent.getComponentAt (centre);
        // In edit mode the item itself takes the hit; otherwise it goes to the widget inside it.
        // Switching back to false shows the change can be undone.
        EXPECT_EQ (target, editing ? static_cast<juce::Component*> (item) : &item->widget) << editing;

        bool itemIntercepts = false, itemChildren = false;
        item->getInterceptsMouseClicks (itemIntercepts, itemChildren);
        // The item intercepts clicks only while editing, and always lets them through to its
        // children.
        EXPECT_EQ (itemIntercepts, editing);
        EXPECT_TRUE (itemChildren);
    }
}

TEST (CanvasEditing, ClicksSelectTheGroupOrTheItem)
{
    CanvasItemFixture f;
    auto first = f.addNode ("Plain", placed (10, 10, {{"itemGroupIdentifier", "g"}}));
    auto second = f.addNode ("Plain", placed (100, 10, {{"itemGroupIdentifier", "g"}}));
    auto loose = f.addNode ("Plain", placed (200, 10));
    f.build();
    f.builder->setEditMode (true);
    const juce::Array<juce::ValueTree> group{first, second};
    // A reference, so it shows the selection as it is after each click.
    const auto& selection = f.builder->getSelectedNodes();

    click (*f.itemFor (first));
    EXPECT_EQ (selection, group) << "a click selects the whole group";

    click (*f.itemFor (second), commandLeft);
    EXPECT_EQ (selection, juce::Array<juce::ValueTree> (second)) << "command selects the item alone";

    click (*f.itemFor (loose));
    click (*f.itemFor (first), shiftLeft);
    EXPECT_EQ (selection, juce::Array<juce::ValueTree> ({loose, first, second})) << "shift adds the group";

    click (*f.itemFor (second), shiftLeft);
    EXPECT_EQ (selection, juce::Array<juce::ValueTree> (loose)) << "and removes it again";

    // Clicking one member of a multiple selection without dragging leaves that item alone
    // selected.
    f.builder->selectNodes ({loose, first, second});
    click (*f.itemFor (loose));
    EXPECT_EQ (selection, juce::Array<juce::ValueTree> (loose)) << "a click without drag on a multiple selection";
}

TEST (CanvasEditing, DragHooksFollowSelectionAndGroups)
{
    CanvasItemFixture f;
    auto group = f.addNode ("ItemGroup");
    auto member = f.addNode ("Plain", {}, group);
    auto node = f.addNode ("Plain", placed (10, 10));
    auto other = f.addNode ("Plain", placed (100, 10));
    f.build();
    auto* item = f.itemFor (node);

    // Command with shift gives "copyLook"; shift alone or a plain press gives "selected".
    EXPECT_EQ (item->getDragDescription (KestraTest::mouseEvent (*item, {}, commandShiftLeft)), "copyLook");
    EXPECT_EQ (item->getDragDescription (KestraTest::mouseEvent (*item, {}, shiftLeft)), "selected");
    EXPECT_EQ (item->getDragDescription (KestraTest::mouseEvent (*item, {}, leftButton)), "selected");

    EXPECT_TRUE (item->isMovable());
    // The item is built straight from a node inside an ItemGroup, so its group membership can be
    // checked.
    auto made = f.builder->createGuiItem (member);
    auto* groupMember = dynamic_cast<Tessavon::Pellomir::GuiItem*> (made.get());
    ASSERT_NE (groupMember, nullptr);
    EXPECT_FALSE (groupMember->isMovable()) << "a member of an item group";

    f.builder->setEditMode (true);
    f.builder->selectNodes ({node});
    // A resize border is wanted only while the item is the sole selection in edit mode; outside
    // edit mode it is wanted again.
    EXPECT_TRUE (item->wantsResizeBorder());
    EXPECT_NE (item->getBorderDragger(), nullptr);
    f.builder->selectNodes ({node, other});
    EXPECT_FALSE (item->wantsResizeBorder());
    f.builder->setEditMode (false);
    EXPECT_TRUE (item->wantsResizeBorder());
}

TEST (CanvasEditing, OutlinesShowTheSelectedAndHideFullySelectedGroups)
{
    CanvasItemFixture f;
    auto node = f.addNode ("Plain", placed (10, 10));
    auto grouped = f.addNode ("Plain", placed (100, 10, {{"itemGroupIdentifier", "g"}}));
    f.build();
    f.builder->setEditMode (true);

    // Paints only the overlay onto a transparent image of the item's size and reads the top-left
    // pixel, where an outline would be.
    const auto cornerAfterOverlay = [&f] (const juce::ValueTree& target)
    {
        auto* item = f.itemFor (target);
        juce::Image image (juce::Image::ARGB, item->getWidth(), item->getHeight(), true);
        juce::Graphics g (image);
        item->paintOverChildren (g);
        return image.getPixelAt (0, 0);
    };

    f.builder->selectNodes ({node});
    // The single selected item gets an outline in the colour the test expects, at its corner.
    EXPECT_EQ (cornerAfterOverlay (node), juce::Colour (0xffadd8e6));
    EXPECT_EQ (cornerAfterOverlay (grouped).getAlpha(), 0) << "neither selected nor hovered";

    f.builder->selectNodes ({grouped});
    // A grouped item whose whole group is selected draws no outline of its own.
    EXPECT_EQ (cornerAfterOverlay (grouped).getAlpha(), 0) << "its whole group is selected";

    f.builder->selectNodes ({node, grouped});
    EXPECT_EQ (cornerAfterOverlay (node).getAlpha(), 0) << "one of several selected";
}

TEST (CanvasEditing, CopyStyleTakesASourceThenCopiesOrComplains)
{
    CanvasItemFixture f;
    juce::StringArray messages;
    // Message boxes are replaced, so an error adds "title: message" to the list instead of opening
    // a window.
    AsyncMessageBox::ScopedReplacement boxes ([&messages] (const AsyncMessageBox::Request& request)
                                              { messages.add (request.title + ": " + request.message); });

    auto source = f.addNode ("Plain", placed (10, 10, {{"border", 3}}));
    auto target = f.addNode ("Plain", placed (100, 10));
    auto knob = f.addNode ("Knob", placed (200, 10));
    f.build();
    auto& builder = *f.builder;
    auto& lookAndFeel = *builder.getLookAndFeel();

    // The design editor shows its copy cursor over the canvas for as long as the mode lasts.
    lookAndFeel.setCustomCursor (juce::MouseCursor::CopyingCursor);
    // In copy mode the first click chooses the source, and the mode stays on.
    builder.copyStyleMode = true;
    click (*f.itemFor (source));
    EXPECT_EQ (builder.copyStyleSource, source);
    EXPECT_TRUE (builder.copyStyleMode);
    EXPECT_TRUE (lookAndFeel.hasCustomCursor());

    // A target of another type gives one error and ends the mode: the source is cleared and the
    // cursor is reset.
    click (*f.itemFor (knob));
    EXPECT_EQ (messages, juce::StringArray ("Error: Cannot copy style from different type"));
    EXPECT_FALSE (builder.copyStyleMode);
    EXPECT_FALSE (builder.copyStyleSource.isValid());
    EXPECT_FALSE (lookAndFeel.hasCustomCursor());

    lookAndFeel.setCustomCursor (juce::MouseCursor::CopyingCursor);
    builder.copyStyleMode = true;
    click (*f.itemFor (source));
    // A target of the same type gets the source's border as one undo step named "Copy Style", and
    // the mode ends.
    click (*f.itemFor (target));
    EXPECT_EQ (target["border"], juce::var (3));
    EXPECT_EQ (builder.getUndoManager()->getUndoDescription(), "Copy Style");
    EXPECT_FALSE (builder.copyStyleMode);
    EXPECT_FALSE (lookAndFeel.hasCustomCursor());
    // The successful copy added no message.
    EXPECT_EQ (messages.size(), 1);
}
} // namespace
