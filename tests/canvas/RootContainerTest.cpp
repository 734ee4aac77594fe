/*
 * Tests the design's root container as the fixture's builder makes it. It covers the style
 * defaults for its resize keys, how it writes its size back into the root node, which drag sources
 * it accepts, and the order of its inspector entries. Each test makes a fresh RootFixture and
 * calls build() before asking for the root item. root() casts whatever the builder reports as its
 * root item.
 */
#include "canvas/RootContainer.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace RootContainerTestSupport
{
using Tessavon::Pellomir::RootContainer;

/** The fixture's builder with the canvas's own item types, "View" among them. */
struct RootFixture : KestraTest::CanvasItemFixture
{
    // A dynamic_cast to a reference throws std::bad_cast if the builder's root item is not a
    // RootContainer, so a wrong root fails loudly rather than giving null.
    RootContainer& root() { return dynamic_cast<RootContainer&> (*builder->getRootItem()); }
};

} // namespace RootContainerTestSupport

using namespace RootContainerTestSupport;

TEST (CanvasRootContainer, ResizeKeysDefaultToTrueThroughTheStyleLookup)
{
    RootFixture f;
    // Both keys are removed before build(), so the stylesheet's fallback is the only source of the
    // values read below.
    f.rootNode().removeProperty ("resizable", nullptr);
    f.rootNode().removeProperty ("resize-corner", nullptr);
    f.build();

    auto& stylesheet = f.builder->getStylesheet();
    EXPECT_EQ (stylesheet.getStyleProperty ("resizable", f.rootNode()), juce::var (true));
    EXPECT_EQ (stylesheet.getStyleProperty ("resize-corner", f.rootNode()), juce::var (true));
}

TEST (CanvasRootContainer, WritesItsSizeBackExceptDuringUndoOrRedo)
{
    RootFixture f;
    f.build();
    auto& undo = f.state.getUndoManager();
    // The history is cleared first, so canUndo() below can only come true through the size
    // write-back.
    undo.clearUndoHistory();

    auto& root = f.root();
    // Only the size is set, yet all four position keys are written, with x and y coming back as
    // "0".
    root.setSize (640, 480);

    // A juce::ValueTree is a shared handle, so node also sees writes made to the root node after
    // this line.
    const auto node = f.rootNode();
    EXPECT_EQ (node["pos-x"].toString(), "0");
    EXPECT_EQ (node["pos-y"].toString(), "0");
    EXPECT_EQ (node["pos-width"].toString(), "640");
    EXPECT_EQ (node["pos-height"].toString(), "480");
    EXPECT_TRUE (undo.canUndo()) << "recorded in the builder's undo manager";

    // An action that resizes the root while the undo manager undoes it.
    struct ResizeOnUndo : juce::UndoableAction
    {
        explicit ResizeOnUndo (juce::Component& c)
            : component (c)
        {
        }

        bool perform() override { return true; }
        bool undo() override
        {
            component.setSize (320, 240);
            return true;
        }

        juce::Component& component;
    };

    // The history is cleared again, so undo() below undoes only ResizeOnUndo, and its undo()
    // resizes the root while the manager is undoing.
    undo.clearUndoHistory();
    undo.perform (new ResizeOnUndo (root));
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (root.getWidth(), 320);
    // The width reads 320 while pos-width stays 640: a resize made during an undo is not written
    // back into the node.
    EXPECT_EQ (node["pos-width"].toString(), "640") << "nothing is written during an undo";
    EXPECT_EQ (node["pos-height"].toString(), "480");
}

TEST (CanvasRootContainer, RefusesOnlyMovesOfSelectedItems)
{
    RootFixture f;
    f.build();

    juce::Component source;
    const auto drag = [&] (const juce::String& description)
    {
        // The SourceDetails uses a dummy source component and a zero position, so only the
        // description differs between the three calls.
        return f.root().isInterestedInDragSource (
            juce::DragAndDropTarget::SourceDetails (description, &source, juce::Point<int>()));
    };

    // Only "selected" is refused; "copyLook" and an empty description are both accepted.
    EXPECT_FALSE (drag ("selected"));
    EXPECT_TRUE (drag ("copyLook"));
    EXPECT_TRUE (drag (""));
}

TEST (CanvasRootContainer, ListsTheCommonPropertiesThenTheTenRootKeys)
{
    RootFixture f;
    f.build();

    const auto all = f.root().getSettableProperties();
    // The qualified call skips the override and returns the base class list. The root list must
    // begin with exactly these entries and then add ten more.
    const auto common = f.root().Tessavon::Pellomir::GuiItem::getSettableProperties();
    ASSERT_EQ (all.size(), common.size() + 10);

    for (size_t i = 0; i < common.size(); ++i)
        EXPECT_EQ (all[i].name, common[i].name) << i;

    using Kind = Mavrel::SettableProperty;
    // Each row gives a name, a SettableProperty kind and a default value in the expected order.
    // equalsWithSameType also compares the type, so the double 100.0 would not match an int 100.
    const std::tuple<juce::String, int, juce::var> expected[] = {
        {"resizable", Kind::toggle, true},
        {"resize-corner", Kind::toggle, true},
        {"width", Kind::number, 800},
        {"height", Kind::number, 600},
        {"pos-width", Kind::number, 800},
        {"pos-height", Kind::number, 600},
        {"background-color", Kind::colour, "ff808080"},
        {"defaultPluginScale", Kind::number, 100.0},
        {"minSize", Kind::number, 50.0},
        {"maxSize", Kind::number, 150.0},
    };

    for (size_t i = 0; i < 10; ++i)
    {
        const auto& entry = all[common.size() + i];
        const auto& [name, kind, defaultValue] = expected[i];
        EXPECT_EQ (entry.name.toString(), name);
        EXPECT_EQ ((int) entry.type, kind) << name;
        EXPECT_TRUE (entry.defaultValue.equalsWithSameType (defaultValue)) << name;
        // Every root entry is tied to the root node itself.
        EXPECT_EQ (entry.node, f.rootNode()) << name;
    }
}
