/*
 * Tests module UI elements apart from their overlays. One test checks that setValue reaches value
 * callbacks and listeners while the widget stays put. Others cover a trigger toggle whose
 * hold-only press and release bypass JUCE's button handling, and the same trigger clicking as a
 * plain toggle under a real click while a macro drives it. The rest cover a value that arrives
 * during a slider drag, overlay bounds for each widget kind, the ordering of elements by slot, and
 * value changes from another thread that allocate nothing while the editor's update is pending.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/CppBackend.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/ModuleUiElementOverlay.h"
#include "modules/dsp/AllocationCounter.h"
#include "support/MouseEvents.h"
#include "support/ScreenDriver.h"
#include "support/TopLevelWindows.h"

#include <gtest/gtest.h>

#include <thread>

namespace ModuleUiElementTest
{
using namespace KestraTest;
using Tessavon::FxRack::ModuleComboBox;
using Tessavon::FxRack::ModuleSliderLabel;
using Tessavon::FxRack::ModuleThreadSafeButton;
using Tessavon::FxRack::ModuleThreadSafeSlider;
using Tessavon::FxRack::ModuleUiElement;
using Tessavon::FxRack::ModuleUiElementOverlay;

/** Records what an element tells it. */
struct RecordingListener : ModuleUiElement::Listener
{
    // Each value an element reports is kept in arrival order.
    void moduleUiElementValueChanged (double value) override { values.push_back (value); }
    void moduleUiElementOverlayChanged (ModuleUiElement&, ModuleUiElementOverlay* overlay) override
    {
        // Null is recorded too, for an overlay being removed.
        overlays.push_back (overlay);
    }

    std::vector<double> values;
    std::vector<ModuleUiElementOverlay*> overlays;
};

/** Counts what reaches a button's listeners: clicks, and the state changes that JUCE's own press
    and release handling sends. */
struct ButtonCalls : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    void buttonStateChanged (juce::Button*) override { ++stateChanges; }

    int clicks = 0, stateChanges = 0;
};

ModuleUiElementInfo triggerInfo()
{
    auto info = describedElement ("fire", ModuleUiElementInfo::toggle, 0);
    info.isTrigger = true;
    return info;
}

/** A trigger toggle recording each momentary change with the state it reported. */
struct TriggerFixture
{
    TriggerFixture()
    {
        button.setSize (40, 20);
        button.addListener (&calls);
        // Records the toggle state at each momentary change, so a press then a release reads
        // {true, false}.
        button.onMomentaryStateChange = [this] (ModuleThreadSafeButton& changed)
        { reported.push_back (changed.getToggleState()); };
    }

    // A property that is absent reads as a void var and converts to false.
    bool holdOnlyRender() const { return (bool) button.getProperties()[ModuleThreadSafeButton::holdOnlyProperty]; }

    ModuleThreadSafeButton button{"Fire", triggerInfo()};
    ButtonCalls calls;
    std::vector<bool> reported;
};

TEST (ModuleUiElement, SetValueReachesTheCallbacksThenEachListenerOnceAndLeavesTheWidgetAlone)
{
    ModuleThreadSafeSlider slider ("drive", describedElement ("drive", ModuleUiElementInfo::slider, 0));
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8, juce::dontSendNotification);

    juce::StringArray order;
    // A null callback is added too; the expected order holds only the real callback's entry.
    slider.valueCallbacks.add (nullptr);
    slider.valueCallbacks.add ([&order] (double value) { order.add ("callback " + juce::String (value)); });
    RecordingListener first, second;
    slider.addListener (&first);
    slider.addListener (&second);
    // Adding first twice still yields one value per setValue, so the duplicate registration is
    // ignored.
    slider.addListener (&first);

    ModuleUiElement& element = slider;
    element.setValue (0.25);

    EXPECT_EQ (order, juce::StringArray ("callback 0.25"));
    EXPECT_EQ (first.values, std::vector<double>{0.25});
    EXPECT_EQ (second.values, std::vector<double>{0.25});
    // The slider keeps 0.8, so setValue on the element does not move the widget.
    EXPECT_EQ (slider.getValue(), 0.8);

    // After removal only second records, giving one value against two.
    slider.removeListener (&first);
    element.setValue (0.5);
    EXPECT_EQ (first.values.size(), 1u);
    EXPECT_EQ (second.values.size(), 2u);
}

TEST (ModuleUiElement, AHoldOnlyPressAndReleaseTellTheCallbackWithoutTheButtonsOwnHandling)
{
    TriggerFixture fixture;
    auto& button = fixture.button;
    EXPECT_TRUE (fixture.holdOnlyRender());

    // Called directly, without a window; the hold-only press turns the toggle on and sets both
    // held flags.
    button.mouseDown (mouseEventAtCentre (button, leftButton));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.momentaryHeld);
    EXPECT_TRUE (button.pressed.load());
    EXPECT_EQ (fixture.reported, std::vector<bool>{true});

    button.mouseUp (mouseEventAtCentre (button, leftButton));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.momentaryHeld);
    EXPECT_FALSE (button.pressed.load());
    EXPECT_EQ (fixture.reported, (std::vector<bool>{true, false}));

    // JUCE's own press and release would have changed the button's state and told its listeners.
    EXPECT_EQ (fixture.calls.stateChanges, 0);
    EXPECT_EQ (fixture.calls.clicks, 0);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
}

TEST (ModuleUiElement, AHoldOnlyReleaseWithControlAndCommandLeavesTheButtonOnUntold)
{
    TriggerFixture fixture;
    auto& button = fixture.button;

    button.mouseDown (mouseEventAtCentre (button, leftButton));
    // Releasing with Ctrl and Command latches the trigger: it stays on and no false is reported.
    button.mouseUp (mouseEventAtCentre (button, leftWithCtrlAndCommand));

    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (button.momentaryHeld);
    EXPECT_FALSE (button.pressed.load());
    EXPECT_EQ (fixture.reported, std::vector<bool>{true});
}

TEST (ModuleUiElement, ATriggerDrivenByAMacroClicksAsAPlainToggleUntilReleased)
{
    TriggerFixture fixture;
    auto& button = fixture.button;
    button.assignedToMacro = true;
    // The render mode is recomputed only when mappingStateChanged is called after the mark
    // changes.
    button.mappingStateChanged();
    EXPECT_FALSE (fixture.holdOnlyRender());

    // A real click on a shown button: JUCE's own press and release toggle it and tell its listeners.
    ScreenDriver screen;
    // A real screen is required; without one the test stops here.
    ASSERT_TRUE (screen.isAvailable());
    juce::Component window ("Trigger under a real click");
    window.setBounds (100, 100, 80, 40);
    window.addAndMakeVisible (button);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    // Waits up to 10000 until the window list shows this window at its own screen bounds, so the
    // click lands on it.
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return findTopLevelWindow (window.getName()) == window.getScreenBounds(); }, 10000))
        << "the window never showed on the screen";
    ASSERT_TRUE (flushMessages());
    // Under a macro the click toggles the button through JUCE: one click is heard and no momentary
    // change is reported.
    screen.click (button.getScreenBounds().getCentre());

    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (fixture.calls.clicks, 1);
    EXPECT_TRUE (fixture.reported.empty());
    EXPECT_FALSE (fixture.holdOnlyRender());

    button.assignedToMacro = false;
    button.mappingStateChanged();
    EXPECT_TRUE (fixture.holdOnlyRender());
    // Detached from the window, which is then taken off the desktop before the locals are
    // destroyed.
    window.removeChildComponent (&button);
    window.removeFromDesktop();
}

TEST (ModuleUiElement, AValueArrivingDuringADragMovesTheElementButNotTheSlider)
{
    SyntheticModuleNode node (describe ({describedElement ("drive", ModuleUiElementInfo::slider, 0)}));
    Tessavon::FxRack::FxModuleEditor editor (node, nullptr);
    // The editor's first parameter component is the slider for the only element, "drive".
    auto* slider = dynamic_cast<ModuleThreadSafeSlider*> (editor.parameterComponents[0]);
    slider->setBounds (0, 0, 60, 60);
    RecordingListener listener;
    slider->addListener (&listener);

    // The press starts a drag, and the value at that moment is kept for comparison.
    slider->mouseDown (mouseEventAtCentre (*slider, leftButton));
    const auto heldAt = slider->getValue();
    // The parameter range is 0 to 1, so normalised 0.9 is the value 0.9.
    setNormalised (node.parameter ("drive"), 0.9f);
    settle (editor);

    // During the drag the slider keeps its value, but the listener still hears 0.9.
    EXPECT_EQ (slider->getValue(), heldAt);
    ASSERT_FALSE (listener.values.empty());
    EXPECT_FLOAT_EQ ((float) listener.values.back(), 0.9f);
    slider->mouseUp (mouseEventAtCentre (*slider, leftButton));
    slider->removeListener (&listener);
}

TEST (ModuleUiElement, EachWidgetGivesItsOverlayItsOwnBounds)
{
    ModuleThreadSafeSlider slider ("drive", describedElement ("drive", ModuleUiElementInfo::slider, 0));
    ModuleSliderLabel label (slider, describedElement ("drive", ModuleUiElementInfo::slider, 0));
    ModuleThreadSafeButton button ("on", describedElement ("on", ModuleUiElementInfo::toggle, 1));
    ModuleComboBox box ("mode", describedElement ("mode", ModuleUiElementInfo::list, 2));

    // One of each widget kind with differing bounds; each overlay must match its widget's size at
    // origin (0, 0).
    const std::pair<ModuleUiElement*, juce::Rectangle<int>> widgets[] = {{&slider, {10, 20, 70, 50}},
                                                                         {&label, {5, 5, 40, 12}},
                                                                         {&button, {0, 30, 29, 18}},
                                                                         {&box, {7, 3, 110, 36}}};

    for (const auto& [element, bounds] : widgets)
    {
        SCOPED_TRACE (element->info.parameterId);
        element->mappedToAutomation = true;
        element->updateAutomationOverlay();
        auto* widget = element->getComponent();
        ASSERT_NE (element->overlay, nullptr);
        EXPECT_EQ (element->overlay->getParentComponent(), widget);

        widget->setBounds (bounds);
        EXPECT_EQ (element->overlay->getBounds(), bounds.withZeroOrigin());
        EXPECT_TRUE (element->overlay->isVisible());
    }
}

TEST (ModuleUiElement, TheEditorListsItsElementsBySlot)
{
    // Slots 3, -1 and 0 are given out of order; the backend sorts them ascending, a negative slot
    // first.
    SyntheticModuleNode node (describe ({describedElement ("three", ModuleUiElementInfo::slider, 3),
                                         describedElement ("minusOne", ModuleUiElementInfo::slider, -1),
                                         describedElement ("zero", ModuleUiElementInfo::toggle, 0)}));
    Tessavon::FxRack::FxModuleEditor editor (node, nullptr);
    juce::StringArray order;

    for (const auto& entry : editor.backend->getUiElements())
        order.add (entry.info.parameterId);

    EXPECT_EQ (order, juce::StringArray ({"minusOne", "zero", "three"}));
}

TEST (ModuleUiElement, ValuesFromAnotherThreadAllocateNothingWhileTheEditorsUpdateIsPending)
{
    SyntheticModuleNode node (describe ({describedElement ("drive", ModuleUiElementInfo::slider, 0),
                                         describedElement ("on", ModuleUiElementInfo::toggle, 1)}));
    Tessavon::FxRack::FxModuleEditor editor (node, nullptr);
    auto& drive = node.parameter ("drive");
    auto& on = node.parameter ("on");

    // The first change posts the editor's update (JUCE's message queue may allocate for the post);
    // the changes that follow before the update runs only store their values.
    long allocations = -1;
    // allocations starts at -1, so a thread that never reached the count leaves the test failing.
    std::thread host (
        [&]
        {
            drive.setValueNotifyingHost (0.3f);
            // The counter starts after the first change, so the allocation that posting the update
            // may need is not counted.
            const AllocationCounter counter;
            drive.setValueNotifyingHost (0.7f);
            on.setValueNotifyingHost (1.0f);
            allocations = counter.getCount();
        });
    host.join();

    EXPECT_EQ (allocations, 0);
    // No message loop has run yet, so the update posted by the first change is still pending.
    EXPECT_TRUE (editor.isUpdatePending());
    settle (editor);
    // After settling, only the latest values show: the slider reads 0.7 and the toggle is on.
    EXPECT_NEAR (dynamic_cast<juce::Slider*> (editor.parameterComponents[0])->getValue(), 0.7, 1.0e-6);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (editor.parameterComponents[1])->getToggleState());
}
} // namespace ModuleUiElementTest
