/*
 * Drives the hosted plug-in's editor through the virtual screen and checks both directions between
 * its controls and the host. Clicks, drags and typed keys must change the right parameter inside
 * exactly one begin/end gesture pair, and values the host sets must redraw the control. Each test
 * builds a HostedScene, which loads an instance, opens its editor window and tears both down in
 * order; the test stops at once if the scene is not ready. ParameterWatch counts the gestures the
 * host hears. Pixel checks compare captures of design rectangles by their mean difference, pumping
 * the message loop until the picture changes.
 */
#include "plugin/ShippedFaceAreas.h"
#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace HostedControlsTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;
using KestraTest::ParameterWatch;

using KestraTest::ShippedFace::bypassButton;
using KestraTest::ShippedFace::compButton;
using KestraTest::ShippedFace::inputValueBox;
using KestraTest::ShippedFace::styleButton;
using KestraTest::ShippedFace::threshKnob;
using KestraTest::ShippedFace::tooltipBar;

// A design point on a panel with no control under it, used as the pointer position that should
// leave the tooltip bar empty.
const juce::Point<float> levelPanel{590.0f, 96.0f};

/** The cell of a macro group at its origin. */
juce::Rectangle<float> cellAt (float x, float y)
{
    // Cells are 40 by 40 design units from the given top left, so cellAt (42, 129) spans 42 to 82
    // across and 129 to 169 down.
    return {x, y, 40.0f, 40.0f};
}

/** How far a cell stands out of its section's panel: the mean difference of its pixels from the
    panel colour. */
float contrastOf (const juce::Image& image)
{
    // Compares against an opaque RGB image of the same size filled with the panel colour: a cell
    // drawn entirely in that colour scores 0, and the lower the score, the more the cell blends
    // into the panel.
    const juce::Colour panel (0xff1c1f24);
    juce::Image plain (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    plain.clear (plain.getBounds(), panel);
    return KestraTest::imageDifference (image, plain);
}

/** A hosted instance with its editor open on the virtual screen. */
struct HostedScene
{
    // The instance is already loaded here, because members are initialised before the body runs;
    // if loading failed there is no window and isReady reports false.
    HostedScene()
    {
        if (instance != nullptr)
            window = std::make_unique<HostedEditorWindow> (*instance);
    }

    ~HostedScene()
    {
        // The editor window goes before the instance it was created from, and the flush then runs
        // whatever either posted before the next test starts.
        window.reset();
        instance.reset();
        KestraTest::flushMessages();
    }

    // Ready needs an editor the instance created and a screen the driver can use; every test
    // asserts this first.
    bool isReady() const { return window != nullptr && window->editor != nullptr && window->screen.isAvailable(); }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        // Looks the parameter up by name; a missing name is reported as a failure that names it.
        auto* found = HostedPlugin::findParameter (*instance, name);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    /** The host sets the parameter to `from`, `to` and `from` again; the area must look different
        at `to` and as before once back. */
    void expectHostsValuesRedraw (juce::AudioProcessorParameter& target, juce::Rectangle<float> area, float from,
                                  float to)
    {
        // The pointer stays away, so that no hover picture shows.
        window->screen.moveTo (window->toScreen (juce::Point<float> (300.0f, 23.0f)));
        // The settled capture at `from` is the reference that both later waits compare against.
        target.setValueNotifyingHost (from);
        const auto first = window->captureSettled (area);

        target.setValueNotifyingHost (to);
        // A mean difference above 4 counts as a visible change; the loop pumps until then or until
        // the wait's limit, when it returns false.
        EXPECT_TRUE (KestraTest::pumpMessagesUntil (
            [&] { return KestraTest::imageDifference (window->capture (area), first) > 4.0f; }))
            << "the host's value " << to << " never showed";

        target.setValueNotifyingHost (from);
        // Back at `from`, the area must come within 0.5 of the reference, a far tighter bound than
        // the change threshold, so a control left part-way fails.
        EXPECT_TRUE (KestraTest::pumpMessagesUntil (
            [&] { return KestraTest::imageDifference (window->capture (area), first) < 0.5f; }))
            << "the host's value " << from << " never showed as before";
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    std::unique_ptr<HostedEditorWindow> window;
};

TEST (HostedControls, AnUpwardDragOnAKnobRaisesItsMacroInOneGesture)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& thresh = scene.parameter ("Thresh");
    const auto before = thresh.getValue();
    ParameterWatch watch (thresh);

    // Starts at the knob's centre and moves 50 design units straight up; the expected rise of 0.2
    // ±0.02 means about 250 design units cover the full range.
    scene.window->drag (threshKnob, {0.0f, -50.0f});
    // Waits for the gesture's end rather than a fixed time, so the value is read only after the
    // plug-in has handled the release.
    KestraTest::pumpMessagesUntil ([&] { return watch.gesturesEnded > 0; });

    EXPECT_NEAR (thresh.getValue() - before, 0.2f, 0.02f);
    // Exactly one begin and one end, so a drag that opened a gesture per movement step would fail
    // here.
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_EQ (watch.gesturesEnded, 1);
}

TEST (HostedControls, TheHostsValueOfAMacroTurnsItsKnob)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    scene.expectHostsValuesRedraw (scene.parameter ("Thresh"), threshKnob, 0.0f, 1.0f);
}

TEST (HostedControls, ClicksOnTheBypassButtonSwitchBypassAndTheHostsBypassSwapsItsPicture)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& bypass = scene.parameter ("Bypass");
    // Starting from bypass off, the first click must switch it on and the second back off.
    ASSERT_EQ (bypass.getValue(), 0.0f);

    {
        ParameterWatch watch (bypass);
        scene.window->click (bypassButton);
        // Values and gesture counts are read straight after each click, with no message pumping in
        // between.
        EXPECT_EQ (bypass.getValue(), 1.0f);
        EXPECT_EQ (watch.gesturesBegun, 1);
        EXPECT_EQ (watch.gesturesEnded, 1);

        scene.window->click (bypassButton);
        EXPECT_EQ (bypass.getValue(), 0.0f);
        EXPECT_EQ (watch.gesturesBegun, 2);
        EXPECT_EQ (watch.gesturesEnded, 2);
    }

    scene.expectHostsValuesRedraw (bypass, bypassButton, 0.0f, 1.0f);
}

TEST (HostedControls, SwitchingTheCompressRowOffGreysItsOtherControls)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& comp = scene.parameter ("Comp");
    // The compress row starts on; the click turns it off.
    ASSERT_EQ (comp.getValue(), 1.0f);

    // The seven cells of the row's other controls, whose contrast is measured while the row is
    // still on.
    const juce::Rectangle<float> others[] = {cellAt (42, 129), cellAt (82, 129), cellAt (122, 129), cellAt (2, 170),
                                             cellAt (42, 170), cellAt (82, 170), cellAt (122, 170)};
    std::vector<float> before;

    for (const auto& cell : others)
        before.push_back (contrastOf (scene.window->capture (cell)));

    ParameterWatch watch (comp);
    scene.window->click (compButton);
    // The pointer leaves the button after the click so that its hover picture does not change
    // later captures.
    scene.window->screen.moveTo (scene.window->toScreen (juce::Point<float> (300.0f, 23.0f)));
    KestraTest::pumpMessagesUntil (
        [&]
        {
            // The wait lasts until every cell has dropped below 60% of its earlier contrast and
            // the click's gesture has ended; a cell that scored 20 must fall under 12.
            for (size_t i = 0; i < std::size (others); ++i)
                if (contrastOf (scene.window->capture (others[i])) >= before[i] * 0.6f)
                    return false;

            return watch.gesturesEnded > 0;
        });

    EXPECT_EQ (comp.getValue(), 0.0f);
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_EQ (watch.gesturesEnded, 1);

    // Each cell is checked again after the wait, and the failing cell's rectangle is named.
    for (size_t i = 0; i < std::size (others); ++i)
        EXPECT_LT (contrastOf (scene.window->capture (others[i])), before[i] * 0.6f) << others[i].toString();
}

TEST (HostedControls, AValueTypedIntoAValueBoxSetsItsMacroInOneGesture)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& input = scene.parameter ("Input");

    // The clicks themselves are presses on the box's drag control, each a gesture without a change.
    const auto box = scene.window->toScreen (inputValueBox).getCentre();
    {
        // The clicks' gestures go to a watch that ends with this block, so the watch below hears
        // only the typing.
        ParameterWatch clicks (input);
        scene.window->screen.click (box);
        scene.window->screen.click (box);
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return clicks.gesturesEnded == 2; }))
            << clicks.gesturesEnded << " of the clicks' gestures ended";
        // Flushing once both gestures have ended keeps anything left over from the clicks away
        // from the next watch.
        ASSERT_TRUE (KestraTest::flushMessages());
    }

    ParameterWatch watch (input);

    // The keys go one by one to the box after the clicks: a minus sign, a 6, then Return to
    // commit.
    for (const auto* key : {"minus", "6", "Return"})
        scene.window->screen.typeKey (key);

    KestraTest::pumpMessagesUntil ([&] { return watch.gesturesEnded > 0; });

    // Normalised, (-6 - -24) / 48 = 18 / 48 = 0.375.
    EXPECT_NEAR (input.getValue(), 0.375f, 0.001f); // -6 dB of -24 ... 24
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_EQ (watch.gesturesEnded, 1);
}

TEST (HostedControls, AnUpwardDragOnAValueBoxRaisesItsMacroAndTheHostsValueRedrawsIt)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& input = scene.parameter ("Input");
    const auto before = input.getValue();
    ParameterWatch watch (input);

    // The same 50-unit upward drag as on the knob, with the same expected rise of 0.2.
    scene.window->drag (inputValueBox, {0.0f, -50.0f});
    KestraTest::pumpMessagesUntil ([&] { return watch.gesturesEnded > 0; });

    EXPECT_NEAR (input.getValue() - before, 0.2f, 0.02f);
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_EQ (watch.gesturesEnded, 1);

    // The host moves between 0.25 and 0.75, inside the range rather than at its ends.
    scene.expectHostsValuesRedraw (input, inputValueBox, 0.25f, 0.75f);
}
TEST (HostedControls, AClickOnTheStyleButtonStepsItsMacroAndWrapsAndTheHostsValueRedrawsIt)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& style = scene.parameter ("Style");
    // getText turns the normalised value into the choice's name, at most 64 characters, so each
    // step is checked by name; the test starts at Glue.
    ASSERT_EQ (style.getText (style.getValue(), 64), "Glue");

    {
        ParameterWatch watch (style);
        scene.window->click (styleButton);
        // Each click steps one choice on: Glue to Smash, then Smash to Clean.
        EXPECT_EQ (style.getText (style.getValue(), 64), "Smash");
        EXPECT_EQ (watch.gesturesBegun, 1);
        EXPECT_EQ (watch.gesturesEnded, 1);

        scene.window->click (styleButton);
        EXPECT_EQ (style.getText (style.getValue(), 64), "Clean");
        EXPECT_EQ (watch.gesturesBegun, 2);
    }

    scene.expectHostsValuesRedraw (style, styleButton, 0.0f, 1.0f);
}

TEST (HostedControls, ThePointerOnAKnobFillsTheTooltipBarAndOnAPanelEmptiesIt)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& screen = scene.window->screen;

    // The bar's picture with the pointer on a bare panel is the empty reference.
    screen.moveTo (scene.window->toScreen (levelPanel));
    const auto empty = scene.window->captureSettled (tooltipBar);

    screen.moveTo (scene.window->toScreen (threshKnob.getCentre()));
    // A mean difference above 0.5 counts as text in the bar; moving back to the panel must bring
    // it under 0.1.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return KestraTest::imageDifference (scene.window->capture (tooltipBar), empty) > 0.5f; }));

    screen.moveTo (scene.window->toScreen (levelPanel));
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return KestraTest::imageDifference (scene.window->capture (tooltipBar), empty) < 0.1f; }));
}
} // namespace
} // namespace HostedControlsTests
