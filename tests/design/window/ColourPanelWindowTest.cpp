/*
 * Opens a colour property row's panel in a foreground window. It checks the panel's layout, how
 * picked colours and swatches are stored, and that destroying the row closes the panel. The
 * fixture makes the row for a node whose c property holds ff112233. openPanel asks the row to open
 * its panel, pumps messages until a call-out box is the top modal component, and returns that box
 * or null. The panel itself is reached through the row's getPanel, which is null once the panel
 * has closed.
 */
#include "design/StyleColourPropertyComponent.h"
#include "support/MessagePump.h"
#include "tests/design/InspectorFixture.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::pumpMessagesUntil;
using KestraTest::topModalComponent;
using Mavrel::SettableProperty;
using Mavrel::StyleColourPropertyComponent;

struct ColourPanelFixture : KestraTest::InspectorFixture
{
    ColourPanelFixture()
    {
        auto component = builder.createStylePropertyComponent (record (node, "c", SettableProperty::colour), node);
        row.reset (dynamic_cast<StyleColourPropertyComponent*> (component.release()));
        row->setBounds (0, 0, 300, 24);
        row->refresh();
    }

    juce::CallOutBox* openPanel()
    {
        row->openPanel();
        // Waits only for a call-out box, so any other modal component on top does not count as an
        // open panel.
        pumpMessagesUntil ([] { return dynamic_cast<juce::CallOutBox*> (topModalComponent()) != nullptr; });
        return dynamic_cast<juce::CallOutBox*> (topModalComponent());
    }

    juce::ValueTree node = label ({{"c", "ff112233"}});
    std::unique_ptr<StyleColourPropertyComponent> row;
};

TEST (ColourPanelWindow, ThePanelOpensOnTheShownColourAndStoresPickedColours)
{
    ColourPanelFixture f;
    KestraTest::ForegroundWindow window (*f.row);

    auto* box = f.openPanel();
    ASSERT_NE (box, nullptr);
    auto* panel = f.row->getPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), box);
    // The panel is 300 by 500. A 20-pixel close button sits at its top right, from x 280, and the
    // selector fills the 480 pixels below it.
    EXPECT_EQ (panel->getBounds().getWidth(), 300);
    EXPECT_EQ (panel->getBounds().getHeight(), 500);
    EXPECT_EQ (panel->closeButton.getBounds(), juce::Rectangle<int> (280, 0, 20, 20));
    EXPECT_EQ (panel->selector.getBounds(), juce::Rectangle<int> (0, 20, 300, 480));
    EXPECT_EQ (panel->selector.getCurrentColour(), juce::Colour (0xff112233));

    panel->selector.setCurrentColour (juce::Colour (0xff336699));
    // The row writes the colour as upper-case hex, FF336699, although the fixture's own text is
    // lower case. The edit is one undoable step named after the property.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.node["c"].toString() == "FF336699"; }));
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit C");

    panel->closeButton.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_EQ (f.row->getPanel(), nullptr);
}

TEST (ColourPanelWindow, ASwatchChangedInOnePanelShowsInTheNext)
{
    // Deletes the swatch store first, so swatch 3 starts from its default. The later equality then
    // shows the value carried over from the first panel.
    Mavrel::ColourSelectorWithSwatches::getStoreOptions().getDefaultFile().deleteFile();
    ColourPanelFixture f;
    KestraTest::ForegroundWindow window (*f.row);

    ASSERT_NE (f.openPanel(), nullptr);
    f.row->getPanel()->selector.setSwatchColour (3, juce::Colour (0xff445566));
    f.row->getPanel()->closeButton.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));

    ASSERT_NE (f.openPanel(), nullptr);
    EXPECT_EQ (f.row->getPanel()->selector.getSwatchColour (3), juce::Colour (0xff445566));
    f.row->getPanel()->closeButton.triggerClick();
    // Closes the second panel so no modal box outlives the window.
    pumpMessagesUntil ([] { return topModalComponent() == nullptr; });
}

TEST (ColourPanelWindow, DestroyingTheRowWithItsPanelOpenClosesThePanel)
{
    ColourPanelFixture f;
    KestraTest::ForegroundWindow window (*f.row);

    ASSERT_NE (f.openPanel(), nullptr);
    // The SafePointer turns null once the panel component is deleted, which lets the test see that
    // the panel is gone after the row is.
    juce::Component::SafePointer<StyleColourPropertyComponent::ColourPanel> panel (f.row->getPanel());

    f.row.reset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_EQ (panel.getComponent(), nullptr);
    // The node keeps its original lower-case text, so closing the panel this way writes no colour.
    EXPECT_EQ (f.node["c"].toString(), "ff112233");
}
} // namespace
