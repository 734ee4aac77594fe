/*
 * Exercises the gradient row of the style inspector and the panel it opens. StripFixture builds a
 * panel over a three-stop GradientBackground and sends mouse events straight to the panel's stop
 * strip. Each test then checks how presses, double clicks and drags rewrite the gradient's stop
 * map and the strip's selectedIndex. The remaining tests create the row through the builder's
 * factory. They check its layout, what the strip paints, and how typed text is written to the node
 * and later read back into the row's working gradient.
 */
#include "design/StyleGradientPropertyComponent.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/design/InspectorFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::InspectorFixture;
using KestraTest::leftButton;
using KestraTest::mouseEvent;
using Mavrel::GradientBackground;
using Mavrel::SettableProperty;
using Mavrel::StyleGradientPropertyComponent;
using Panel = StyleGradientPropertyComponent::GradientPanel;

using juce::Colours::black;
using juce::Colours::blue;
using juce::Colours::red;
using juce::Colours::white;

/** A panel on a three-stop gradient: black at 0, blue at 0.5, white at 1; the strip is 350 wide. */
struct StripFixture
{
    // Stops are keyed by position in 0..1, and the strip is 350 wide, so the stops sit at x = 0,
    // 175 and 350.
    StripFixture() { gradient.stops = {{0.0f, black}, {0.5f, blue}, {1.0f, white}}; }

    // Every helper hits the strip at y = 10, inside its 30-pixel height, so only x varies between
    // calls.
    void press (int x) { strip().mouseDown (mouseEvent (strip(), {(float) x, 10.0f}, leftButton)); }
    // The click count of 2 is what marks this event as a double click.
    void doubleClick (int x) { strip().mouseDoubleClick (mouseEvent (strip(), {(float) x, 10.0f}, leftButton, 2)); }
    void drag (int x) { strip().mouseDrag (mouseEvent (strip(), {(float) x, 10.0f}, leftButton, 1, true)); }

    Panel::GradientStopSelect& strip() { return panel.stopSelect; }

    GradientBackground gradient;
    // Members are built in declaration order, so gradient already exists when the panel is
    // constructed from it. The stops are only filled in later, in the constructor body, yet the
    // tests below still see them through the panel.
    Panel panel{gradient};
};

TEST (GradientPropertyEditor, TheFactoryMakesAGradientRowLaidOutOnHalfTheRow)
{
    InspectorFixture f;
    auto node = f.label();
    // The record names "background-gradient" with the gradient type; the cast below checks that
    // the factory chose the gradient row for it.
    auto component = f.builder.createStylePropertyComponent (
        f.record (node, "background-gradient", SettableProperty::gradient), node);
    auto* row = dynamic_cast<StyleGradientPropertyComponent*> (component.get());
    ASSERT_NE (row, nullptr);

    row->setSize (300, 24);
    // At a width of 300 the label starts at half the row, x = 150. It is 125 wide, so it ends at
    // 275, where the 24-wide remove button starts (275 + 24 = 299). A 1-pixel inset above and
    // below gives a height of 24 - 2 = 22.
    EXPECT_EQ (row->getLabel().getBounds(), juce::Rectangle<int> (150, 1, 125, 22));
    EXPECT_EQ (row->getRemoveButton().getBounds(), juce::Rectangle<int> (275, 1, 24, 22));
}

TEST (GradientPropertyEditor, ThePanelLayout)
{
    StripFixture f;
    // The panel takes its 360 x 600 size without a setSize call. The type box and close button
    // share the first 24-pixel row (336 + 24 = 360), and the angle slider takes the next one. The
    // colour selector fills y 48 to 570, and the strip takes the last 30 pixels with 5-pixel side
    // insets (5 + 350 + 5 = 360).
    ASSERT_EQ (f.panel.getBounds(), juce::Rectangle<int> (0, 0, 360, 600));
    EXPECT_EQ (f.panel.closeButton.getBounds(), juce::Rectangle<int> (336, 0, 24, 24));
    EXPECT_EQ (f.panel.typeBox.getBounds(), juce::Rectangle<int> (0, 0, 336, 24));
    EXPECT_EQ (f.panel.angleSlider.getBounds(), juce::Rectangle<int> (72, 24, 259, 24));
    EXPECT_EQ (f.panel.selector.getBounds(), juce::Rectangle<int> (0, 48, 360, 522));
    EXPECT_EQ (f.panel.stopSelect.getBounds(), juce::Rectangle<int> (5, 570, 350, 30));

    EXPECT_EQ (f.panel.typeBox.getItemText (0), "None");
    // Index 2 is the third item and its id is 3, so item ids are one more than their indices.
    EXPECT_EQ (f.panel.typeBox.getItemId (2), 3);
    EXPECT_EQ (f.panel.angleSlider.getTextFromValue (45.0), juce::String::fromUTF8 ("45\xc2\xb0"));
}

TEST (GradientPropertyEditor, APressWithinThreePixelsSelectsAStopAndTakesItsColour)
{
    // The middle stop sits at x = 175; -1 means no hit, so the selection stays on the last stop.
    const std::pair<int, int> cases[] = {{175, 1}, {173, 1}, {177, 1}, {172, -1}, {178, -1}, {349, 2}, {2, 0}, {3, -1}};

    // A hit needs a distance below 3 from a stop: 173 and 177 are 2 away from 175 and hit, while
    // 172 and 178 are 3 away and miss. Likewise 2 hits the stop at 0 but 3 does not, and 349 hits
    // the stop at 350.
    for (const auto& [x, hit] : cases)
    {
        StripFixture f;
        // Each case starts from a fresh fixture with stop 2 selected, so a miss leaves that
        // selection in place.
        f.strip().selectedIndex = 2;
        // Red is set without a notification and matches none of the stop colours, so it only shows
        // whether the press copied a stop's colour into the selector.
        f.panel.selector.setCurrentColour (red, juce::dontSendNotification);
        f.press (x);

        const juce::Colour colours[] = {black, blue, white};
        EXPECT_EQ (f.strip().selectedIndex, hit < 0 ? 2 : hit) << x;
        EXPECT_EQ (f.panel.selector.getCurrentColour(), hit < 0 ? red : colours[hit]) << x;
        // findStopAt is checked against the same table, returning the hit index or -1 for a miss.
        EXPECT_EQ (f.strip().findStopAt (x), hit) << x;
    }
}

TEST (GradientPropertyEditor, DoubleClicksAddAndRemoveStopsButKeepTheEnds)
{
    {
        StripFixture f;
        // Double clicks on the end stops at 0 and 350 leave all three stops in place.
        f.doubleClick (0);
        f.doubleClick (350);
        EXPECT_EQ (f.gradient.stops.size(), 3u) << "the first and last stops stay";

        // A double click on the middle stop at 175 removes it, and the selection moves to index 0.
        f.doubleClick (175);
        EXPECT_EQ (f.gradient.stops, (std::map<float, juce::Colour>{{0.0f, black}, {1.0f, white}}));
        EXPECT_EQ (f.strip().selectedIndex, 0);
    }
    {
        StripFixture f;
        // A double click at 70, away from any stop, adds a stop at 70 / 350 = 0.2. The new stop
        // falls between 0 and 0.5, so it becomes index 1 and is selected.
        f.doubleClick (70);
        ASSERT_EQ (f.gradient.stops.size(), 4u);
        EXPECT_EQ (f.gradient.stops.at (0.2f), red);
        EXPECT_EQ (f.strip().selectedIndex, 1);
    }
}

TEST (GradientPropertyEditor, DraggingTheLastStopOffToTheLeftReplacesTheFirst)
{
    StripFixture f;
    // A press at 350 selects the last stop, the white one.
    f.press (350);
    // A drag left of the strip clamps to position 0, so white takes black's key at 0 and position
    // 1 is left without a stop. The selection follows the moved stop to index 0.
    f.drag (-40);
    EXPECT_EQ (f.gradient.stops, (std::map<float, juce::Colour>{{0.0f, white}, {0.5f, blue}}));
    EXPECT_EQ (f.strip().selectedIndex, 0);

    // The selection is now on index 0, so dragging it to 100 does not change the map at all.
    f.drag (100);
    EXPECT_EQ (f.gradient.stops.size(), 2u) << "the first stop never moves";
}

TEST (GradientPropertyEditor, AMiddleStopMovesAlongTheStrip)
{
    StripFixture f;
    f.press (175);
    // 280 / 350 = 0.8, so the blue stop moves from 0.5 to 0.8.
    f.drag (280);
    EXPECT_EQ (f.gradient.stops, (std::map<float, juce::Colour>{{0.0f, black}, {0.8f, blue}, {1.0f, white}}));
    // 400 lies past the strip and clamps to position 1.0, the key white held, so the map shrinks
    // to two entries.
    f.drag (400);
    EXPECT_EQ (f.gradient.stops, (std::map<float, juce::Colour>{{0.0f, black}, {1.0f, blue}}))
        << "a stop dragged onto another replaces it";
}

TEST (GradientPropertyEditor, TheStripShowsTheStopsWithTheSelectedOneWider)
{
    StripFixture f;
    f.strip().selectedIndex = 1;
    // The image has the strip's 350 x 30 size and starts cleared, so any pixel the strip does not
    // paint keeps alpha 0.
    juce::Image image (juce::Image::ARGB, 350, 30, true);
    {
        juce::Graphics g (image);
        f.strip().paint (g);
    }

    // Row 2 lies in the marker band above the fill. The selected middle stop's marker covers both
    // 175 and 176 in blue.
    EXPECT_EQ (image.getPixelAt (175, 2).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (176, 2).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (173, 2).getARGB(), 0xff0000b6u);
    EXPECT_EQ (image.getPixelAt (172, 2).getAlpha(), 0) << "above the gradient fill";
    // The markers of the end stops reach the image edges at 0 and 349, each drawn in its own stop
    // colour.
    EXPECT_EQ (image.getPixelAt (0, 2).getARGB(), black.getARGB());
    EXPECT_EQ (image.getPixelAt (349, 2).getARGB(), white.getARGB());
    EXPECT_EQ (image.getPixelAt (100, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 20).getAlpha(), 255) << "the gradient fills below";
}

TEST (GradientPropertyEditor, TypedTextIsStoredAsTypedAndReadIntoTheWorkingGradient)
{
    InspectorFixture f;
    auto node = f.label();
    auto component = f.builder.createStylePropertyComponent (
        f.record (node, "background-gradient", SettableProperty::gradient), node);
    auto* row = dynamic_cast<StyleGradientPropertyComponent*> (component.get());
    ASSERT_NE (row, nullptr);

    // sendNotificationSync runs the label's change handling immediately, so the node and the undo
    // history can be checked on the next lines.
    row->getLabel().setText ("radial-gradient(20% red,blue)", juce::sendNotificationSync);
    // The node keeps the exact typed text; it is not rewritten from the parsed gradient.
    EXPECT_EQ (node["background-gradient"].toString(), "radial-gradient(20% red,blue)");
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit Background Gradient");

    // The working gradient is only updated once messages are pumped. The loop waits until its type
    // reads radial, and the assertion fails the test if that never happens.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return row->getGradient().type == GradientBackground::radial; }));
    // The text lists two colours, which gives two stops.
    EXPECT_EQ (row->getGradient().stops.size(), 2u);
}
} // namespace
