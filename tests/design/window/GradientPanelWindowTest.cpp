/*
 * Checks a gradient property row and its call-out panel in a foreground window. The type box, the
 * angle slider and the stop strip each rewrite the gradient text held by the edited nodes, written
 * as a type, an optional angle, then position and colour stops. makeRow builds one labelled node
 * per given text and hands all of them to one row built around the first node, so the row shows
 * Mixed when the texts differ. openPanel, closePanel and waitForText pump messages until the panel
 * is open, until it is gone, or until the text has the expected start.
 */
#include "design/StyleGradientPropertyComponent.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/design/InspectorFixture.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::pumpMessagesUntil;
using KestraTest::topModalComponent;
using Mavrel::SettableProperty;
using Mavrel::StyleGradientPropertyComponent;

struct GradientPanelFixture : KestraTest::InspectorFixture
{
    /** Makes the row for the nodes, each with the given gradient text. */
    void makeRow (const juce::StringArray& texts)
    {
        juce::Array<juce::ValueTree> edited;
        for (const auto& text : texts)
            edited.add (label ({{"background-gradient", text}}));

        // record is given only the first node; its node list is then replaced with all of them, so
        // each edit reaches every node.
        auto property = record (edited[0], "background-gradient", SettableProperty::gradient);
        property.nodes = edited;
        auto first = edited[0];
        auto component = builder.createStylePropertyComponent (property, first);
        row.reset (dynamic_cast<StyleGradientPropertyComponent*> (component.release()));
        row->setBounds (0, 0, 300, 24);
        row->refresh();
        // Drains the messages posted by building and refreshing, so each test starts without
        // pending updates.
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    StyleGradientPropertyComponent::GradientPanel& openPanel()
    {
        row->openPanel();
        pumpMessagesUntil ([] { return dynamic_cast<juce::CallOutBox*> (topModalComponent()) != nullptr; });
        EXPECT_NE (row->getPanel(), nullptr);
        return *row->getPanel();
    }

    void closePanel()
    {
        // Clicks close only while a panel is open, so after the row has dropped its panel the call
        // just waits.
        if (auto* panel = row->getPanel())
            panel->closeButton.triggerClick();
        pumpMessagesUntil ([] { return topModalComponent() == nullptr; });
    }

    /** Waits until the node holds a text that starts with the prefix. */
    static bool waitForText (const juce::ValueTree& node, const juce::String& prefix)
    {
        // Matching a prefix ends the wait as soon as the rewrite lands; the caller then compares
        // the whole text.
        return pumpMessagesUntil ([&] { return node["background-gradient"].toString().startsWith (prefix); });
    }

    std::unique_ptr<StyleGradientPropertyComponent> row;
};

TEST (GradientPanelWindow, MixedOpensOnNoneAndChoosingLinearWritesEveryNode)
{
    GradientPanelFixture f;
    f.makeRow ({"linear-gradient(0,red,blue)", "radial-gradient(red,blue)"});
    KestraTest::ForegroundWindow window (*f.row);
    // Two nodes with different texts make the row's label read Mixed.
    ASSERT_EQ (f.row->getLabel().getText(), "Mixed");

    auto& panel = f.openPanel();
    // A mixed value opens the panel on type None with no stops.
    EXPECT_EQ (panel.typeBox.getText(), "None");
    EXPECT_TRUE (panel.getGradient().stops.empty());

    // Id 2 is linear in this box. Choosing it writes linear-gradient(0), with no stops, to both
    // nodes, so the value is no longer mixed.
    panel.typeBox.setSelectedId (2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !f.row->isValueMixed(); }));
    for (const auto& node : f.row->getNodes())
        EXPECT_EQ (node["background-gradient"].toString(), "linear-gradient(0)");
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit Background Gradient");
    f.closePanel();
}

TEST (GradientPanelWindow, TheSliderAndTheTypeBoxRewriteTheText)
{
    GradientPanelFixture f;
    f.makeRow ({"linear-gradient(90,0% ffff0000,100% ff0000ff)"});
    KestraTest::ForegroundWindow window (*f.row);
    const auto node = f.row->getNodes()[0];

    auto& panel = f.openPanel();
    // The angle 90 is read from the stored text into the slider.
    EXPECT_EQ (panel.angleSlider.getValue(), 90.0);

    panel.angleSlider.setValue (45.0);
    ASSERT_TRUE (GradientPanelFixture::waitForText (node, "linear-gradient(45,"));
    EXPECT_EQ (node["background-gradient"].toString(), "linear-gradient(45,0% ffff0000,100% ff0000ff)");

    // Radial drops the angle but keeps both stops. Id 1 then writes none( with the same stops, so
    // the stops survive each type change here.
    panel.typeBox.setSelectedId (3);
    ASSERT_TRUE (GradientPanelFixture::waitForText (node, "radial-gradient("));
    EXPECT_EQ (node["background-gradient"].toString(), "radial-gradient(0% ffff0000,100% ff0000ff)");

    panel.typeBox.setSelectedId (1);
    ASSERT_TRUE (GradientPanelFixture::waitForText (node, "none("));
    EXPECT_EQ (node["background-gradient"].toString(), "none(0% ffff0000,100% ff0000ff)");
    f.closePanel();
}

TEST (GradientPanelWindow, StripEditsAreStoredWithTheSelectorsColour)
{
    GradientPanelFixture f;
    f.makeRow ({"none(0% ff000000,100% ffffffff)"});
    KestraTest::ForegroundWindow window (*f.row);
    const auto node = f.row->getNodes()[0];
    auto& strip = f.openPanel().stopSelect;
    // The strip is 350 pixels wide, so x 210 is 60 % along it.
    ASSERT_EQ (strip.getWidth(), 350);

    // A double-click at 60 % arrives as press, release, press, release, double-click.
    const auto at = juce::Point<float> (210.0f, 10.0f);
    // A click at x 0, on the 0 % stop, comes before the double-click. The stop then added at 60 %
    // takes ff000000, the selector's colour, rather than a blend of the two ends.
    strip.mouseDown (KestraTest::mouseEvent (strip, {0.0f, 10.0f}, KestraTest::leftButton));
    strip.mouseUp (KestraTest::mouseEvent (strip, {0.0f, 10.0f}, KestraTest::leftButton));
    for (int click = 1; click <= 2; ++click)
    {
        strip.mouseDown (KestraTest::mouseEvent (strip, at, KestraTest::leftButton, click));
        strip.mouseUp (KestraTest::mouseEvent (strip, at, KestraTest::leftButton, click));
    }
    strip.mouseDoubleClick (KestraTest::mouseEvent (strip, at, KestraTest::leftButton, 2));

    ASSERT_TRUE (GradientPanelFixture::waitForText (node, "none(0% ff000000,60%"));
    EXPECT_EQ (node["background-gradient"].toString(), "none(0% ff000000,60% ff000000,100% ffffffff)");

    // Waits until the row itself holds three stops, so the second double-click finds the new stop
    // under the pointer and removes it.
    pumpMessagesUntil ([&] { return f.row->getGradient().stops.size() == 3; });
    strip.mouseDoubleClick (KestraTest::mouseEvent (strip, at, KestraTest::leftButton, 2));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !node["background-gradient"].toString().contains ("60%"); }));
    EXPECT_EQ (node["background-gradient"].toString(), "none(0% ff000000,100% ffffffff)");
    f.closePanel();
}

TEST (GradientPanelWindow, DestroyingTheRowWithItsPanelOpenClosesThePanel)
{
    GradientPanelFixture f;
    f.makeRow ({"linear-gradient(0,red,blue)"});
    KestraTest::ForegroundWindow window (*f.row);

    // The SafePointer turns null when the panel is deleted. A repaint is queued on the panel just
    // before the row is destroyed.
    juce::Component::SafePointer<StyleGradientPropertyComponent::GradientPanel> panel (&f.openPanel());
    panel->repaint();
    f.row.reset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_EQ (panel.getComponent(), nullptr);
}
} // namespace
