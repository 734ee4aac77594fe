/*
 * DragScene builds a knob, a name label and a value box, all bound to one gain parameter, and
 * shows them in a window. The tests drive the real pointer and keyboard with ScreenDriver, and
 * wait for each press and release to be handled before reading the parameter. They check its
 * value, the gesture counts, the value label's text and the box's hover state.
 */
#include "canvas/items/LabelContainerController.h"
#include "canvas/items/ValueBoxComponent.h"
#include "support/GestureCount.h"
#include "support/ScreenDriver.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/window/PointerWaits.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace TextItemDragWindowTests
{
namespace
{
using Tessavon::Pellomir::GuiItem;
using Tessavon::Pellomir::ValueBoxComponent;

/** A group of a knob, a name label and a value box of a -12 ... 12 dB gain, built by the
    builder and shown in a window at scale 1, so that design units are pixels. */
struct DragScene : KestraTest::CanvasItemFixture
{
    // A test can add keys to the value box through boxKeys. Parameter and position are set
    // afterwards, so they override any given.
    explicit DragScene (const juce::NamedValueSet& boxKeys = {})
    {
        gain = new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                              juce::NormalisableRange<float> (-12.0f, 12.0f), 0.0f,
                                              juce::AudioParameterFloatAttributes().withLabel ("dB"));
        // The processor takes ownership of the parameter; gain stays a non-owning pointer.
        processor.addParameter (gain);
        state.updateParameterMap();

        auto group = addNode ("ItemGroup", {{"pos-x", 0}, {"pos-y", 0}, {"pos-width", 400}, {"pos-height", 300}});
        sliderNode = addNode (
            "Slider", {{"parameter", "gain"}, {"pos-x", 20}, {"pos-y", 20}, {"pos-width", 60}, {"pos-height", 60}},
            group);
        nameNode = addNode (
            "NameLabel", {{"parameter", "gain"}, {"pos-x", 20}, {"pos-y", 100}, {"pos-width", 120}, {"pos-height", 30}},
            group);
        auto keys = boxKeys;
        keys.set ("parameter", "gain");
        keys.set ("pos-x", 20);
        keys.set ("pos-y", 160);
        keys.set ("pos-width", 120);
        keys.set ("pos-height", 30);
        boxNode = addNode ("ValueBox", keys, group);
        build();
        // The window is made after build(), around the built parent.
        window = std::make_unique<KestraTest::ForegroundWindow> (parent, juce::Rectangle<int> (100, 100, 800, 600));
        // Null if the item is not a value box; the tests check it before use.
        box = dynamic_cast<ValueBoxComponent*> (canvasItemFor (boxNode));
    }

    /** The pointer leaves the screen's corner to the windows of later tests. */
    ~DragScene()
    {
        screen.moveTo ({1910, 1070});
        // The pointer is moved away while the window still exists, then the window goes.
        window.reset();
    }

    juce::Point<int> centreOf (const juce::ValueTree& node)
    {
        return canvasItemFor (node)->getScreenBounds().getCentre();
    }

    /** Drags from the value box's centre by the distance upwards. */
    void dragUp (int distance)
    {
        const auto from = centreOf (boxNode);
        // Read before the drag, so the wait sees a press newer than any earlier one.
        const auto before = KestraTest::lastPressTime();
        screen.drag (from, from - juce::Point (0, distance), 10);
        EXPECT_TRUE (KestraTest::waitForPressAndRelease (before)) << "the drag never reached the window";
    }

    KestraTest::ScreenDriver screen;
    juce::RangedAudioParameter* gain = nullptr;
    juce::ValueTree sliderNode, nameNode, boxNode;
    std::unique_ptr<KestraTest::ForegroundWindow> window;
    ValueBoxComponent* box = nullptr;
};

TEST (TextItemDrag, MovesTheParameterTwoHundredFiftyUnitsForTheRangeInOneGesture)
{
    DragScene scene;
    ASSERT_TRUE (scene.screen.isAvailable());
    ASSERT_NE (scene.box, nullptr);
    ASSERT_TRUE (scene.box->isShowing());
    KestraTest::GestureCount gestures (*scene.gain);

    scene.dragUp (50);
    // Starts at normalised 0.5, which is 0 dB. Moving 250 px covers the whole range, so 50 px up
    // adds 50 / 250 = 0.2, giving 0.7 (+4.8 dB).
    EXPECT_NEAR (scene.gain->getValue(), 0.7f, 0.01f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    // The value label shows the parameter's own text for its new value.
    EXPECT_EQ (scene.box->getLabelContainer().getValueLabel().getText(),
               scene.gain->getText (scene.gain->getValue(), 0));

    // A drag elsewhere does not reach the box's parameter through its controller.
    const auto name = scene.centreOf (scene.nameNode);
    const auto before = KestraTest::lastPressTime();
    scene.screen.drag (name, name - juce::Point (0, 50), 10);
    ASSERT_TRUE (KestraTest::waitForPressAndRelease (before)) << "the drag never reached the window";
    // A drag on the name label leaves the value at 0.7 and begins no second gesture.
    EXPECT_NEAR (scene.gain->getValue(), 0.7f, 0.01f);
    EXPECT_EQ (gestures.begun, 1);
}

TEST (TextItemDrag, NothingMovesWhileTypingWithoutDragChangesValueOrInEditMode)
{
    {
        SCOPED_TRACE ("editor open");
        DragScene scene;
        ASSERT_TRUE (scene.screen.isAvailable());
        auto& label = scene.box->getLabelContainer().getValueLabel();
        // While the text editor is open, a drag must not change the value.
        label.showEditor();
        scene.dragUp (50);
        EXPECT_FLOAT_EQ (scene.gain->getValue(), 0.5f);
        // True discards whatever was typed in the editor.
        label.hideEditor (true);
    }
    {
        SCOPED_TRACE ("drag-changes-value false");
        DragScene scene ({{"drag-changes-value", false}});
        scene.dragUp (50);
        // 0.5 is still the untouched 0 dB default.
        EXPECT_FLOAT_EQ (scene.gain->getValue(), 0.5f);
    }
    {
        SCOPED_TRACE ("edit mode");
        DragScene scene;
        scene.builder->setEditMode (true);
        // The item is fetched again after edit mode is switched on and checked before use.
        scene.box = dynamic_cast<ValueBoxComponent*> (scene.canvasItemFor (scene.boxNode));
        ASSERT_NE (scene.box, nullptr);
        scene.dragUp (50);
        EXPECT_FLOAT_EQ (scene.gain->getValue(), 0.5f);
    }
}

TEST (TextItemDrag, AnAltClickSetsTheDefaultValue)
{
    DragScene scene;
    ASSERT_TRUE (scene.screen.isAvailable());
    // Moves to the top of the range (12 dB), so a return to the default is visible.
    scene.gain->setValueNotifyingHost (1.0f);

    // Read before the key goes down, so only this click's press counts.
    const auto before = KestraTest::lastPressTime();
    scene.screen.pressKey ("Alt_L");
    scene.screen.click (scene.centreOf (scene.boxNode));
    scene.screen.releaseKey ("Alt_L");
    ASSERT_TRUE (KestraTest::waitForPressAndRelease (before)) << "the click never reached the window";

    // The Alt-click restores the default, normalised 0.5 (0 dB).
    EXPECT_FLOAT_EQ (scene.gain->getValue(), 0.5f);
}

TEST (ValueBoxHover, LightsWhileTheMouseIsOverItsSliderButNotOverTheNameLabel)
{
    DragScene scene;
    ASSERT_TRUE (scene.screen.isAvailable());

    // The window spans 100 to 900 and 100 to 700, so this point lies outside it.
    scene.screen.moveTo ({1000, 900}); // outside the window
    ASSERT_TRUE (KestraTest::pumpMessagesUntil (
        [&]
        {
            const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            // Waits until nothing in the window is under the mouse, then flushes, so no earlier
            // hover is left over.
            return under == nullptr || !scene.window->isParentOf (under);
        }));
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (scene.box->isHovered());

    scene.screen.moveTo (scene.centreOf (scene.sliderNode));
    ASSERT_TRUE (KestraTest::waitForPointerAt (scene.centreOf (scene.sliderNode)));
    // The box counts as hovered while the pointer is over the knob bound to its parameter.
    EXPECT_TRUE (scene.box->isHovered());

    scene.screen.moveTo (scene.centreOf (scene.nameNode));
    ASSERT_TRUE (KestraTest::waitForPointerAt (scene.centreOf (scene.nameNode)));
    // Over the name label the box is not hovered, although the label is bound to the same
    // parameter.
    EXPECT_FALSE (scene.box->isHovered());

    scene.screen.moveTo (scene.centreOf (scene.boxNode));
    ASSERT_TRUE (KestraTest::waitForPointerAt (scene.centreOf (scene.boxNode)));
    EXPECT_TRUE (scene.box->isHovered());
}
} // namespace
} // namespace TextItemDragWindowTests
