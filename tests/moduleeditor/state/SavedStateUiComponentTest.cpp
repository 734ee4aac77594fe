/*
 * Tests SavedStateUiComponent, a named entry that stores one float for a UI control. On attach it
 * takes the control's name, and it either takes the control's value or, when it already holds one,
 * pushes that value into the control. It follows later changes made in the control, and its value
 * can be read from any thread. A setValue made off the message thread reaches the control only
 * when the loop runs, and posts left pending after the entry or the control is gone do nothing.
 * Sliders map to their value, toggle buttons to on above 0.5, combo boxes to the selected index
 * (-1 for none), and other buttons are neither set nor read.
 */
#include "moduleeditor/state/SavedStateUiComponent.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Tessavon::FxRack::SavedStateUiComponent;

std::unique_ptr<juce::Slider> makeSlider (const juce::String& name, double value)
{
    auto slider = std::make_unique<juce::Slider> (name);
    slider->setRange (0.0, 10.0);
    // Set without notification, so the starting value is not reported to any listener.
    slider->setValue (value, juce::dontSendNotification);
    return slider;
}

std::unique_ptr<juce::ComboBox> makeComboBox()
{
    auto box = std::make_unique<juce::ComboBox> ("Mode");
    // Ids start at 11, so they differ from item indices. The entry works with indices.
    box->addItemList ({"One", "Two", "Three"}, 11);
    return box;
}

void restoreOffTheMessageThread (SavedStateUiComponent& entry, float value)
{
    // The thread is joined before returning, so the entry outlives it.
    std::thread restorer ([&entry, value] { entry.setValue (value); });
    restorer.join();
}

TEST (SavedUiValue, AnUnboundEntryTakesTheControlsValueAndFollowsIt)
{
    // The placeholder name is replaced by the control's name on attach.
    SavedStateUiComponent entry ("placeholder");
    const auto slider = makeSlider ("Zoom", 3.0);

    entry.attachComponent (slider.get());
    EXPECT_EQ (entry.getName(), "Zoom");
    EXPECT_FLOAT_EQ (entry.readValue(), 3.0f);

    // A synchronous change, so the entry has followed it before the reader thread starts.
    slider->setValue (7.0, juce::sendNotificationSync);
    float seenByAnotherThread = 0.0f;
    std::thread reader ([&] { seenByAnotherThread = entry.readValue(); });
    reader.join();
    EXPECT_FLOAT_EQ (seenByAnotherThread, 7.0f);

    SavedStateUiComponent boxEntry ("placeholder");
    const auto box = makeComboBox();
    boxEntry.attachComponent (box.get());
    // A box with nothing selected reads as -1.
    EXPECT_FLOAT_EQ (boxEntry.readValue(), -1.0f);
}

TEST (SavedUiValue, RestoredValuesReachEachKindOfControl)
{
    struct Case
    {
        float restored;
        bool toggled;
        int selectedIndex;
    };

    // Box indices round half to even and clamp to none. For example, 0.7 gives 1, 0.5 gives 0, 1.5
    // gives 2, and 7.0, past the last index 2, gives -1. The toggle turns on only above 0.5, so
    // 0.5 leaves it off.
    const Case cases[] = {{0.7f, true, 1},    {0.5f, false, 0}, {2.4f, true, 2},
                          {-1.0f, false, -1}, {1.5f, true, 2},  {7.0f, true, -1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.restored);
        SavedStateUiComponent toggleEntry ("Toggle"), boxEntry ("Mode");
        juce::ToggleButton toggle ("Toggle");
        // Starts opposite to the expected state, so every case must change the toggle.
        toggle.setToggleState (!c.toggled, juce::dontSendNotification);
        const auto box = makeComboBox();
        box->setSelectedItemIndex (0, juce::dontSendNotification);

        toggleEntry.attachComponent (&toggle);
        boxEntry.attachComponent (box.get());
        toggleEntry.setValue (c.restored);
        boxEntry.setValue (c.restored);

        EXPECT_EQ (toggle.getToggleState(), c.restored > 0.5f);
        EXPECT_EQ (box->getSelectedItemIndex(), c.selectedIndex);
        EXPECT_FLOAT_EQ (boxEntry.readValue(), (float) c.selectedIndex);
    }
}

TEST (SavedUiValue, AButtonThatIsNoToggleIsNeitherSetNorReadButItsClicksAreStored)
{
    SavedStateUiComponent entry ("Button");
    juce::TextButton button ("Button");
    button.setClickingTogglesState (true);
    // Stored before attach, yet not pushed into the button, which is no ToggleButton.
    entry.setValue (0.25f);

    entry.attachComponent (&button);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FLOAT_EQ (entry.readValue(), 0.25f);

    button.triggerClick();
    // triggerClick delivers the click asynchronously, so the loop is pumped until the button has
    // toggled.
    KestraTest::pumpMessagesUntil ([&button] { return button.getToggleState(); });
    // The toggled click is stored as 1.
    EXPECT_FLOAT_EQ (entry.readValue(), 1.0f);
}

TEST (SavedUiValue, AValueRestoredBeforeItsControlExistsIsKeptAndShownOnAttach)
{
    SavedStateUiComponent entry ("Zoom");
    entry.setValue (4.0f);
    // A restore with no control is kept as a stored value.
    EXPECT_TRUE (entry.hasStoredValue());
    EXPECT_FLOAT_EQ (entry.readValue(), 4.0f);

    const auto slider = makeSlider ("Zoom", 1.0);
    entry.attachComponent (slider.get());

    // The stored 4 replaces the slider's own 1, instead of the entry taking the slider's value.
    EXPECT_DOUBLE_EQ (slider->getValue(), 4.0);
    EXPECT_FLOAT_EQ (entry.readValue(), 4.0f);
}

TEST (SavedUiValue, AnOffThreadRestoreReachesTheControlOnlyWhenTheLoopRuns)
{
    SavedStateUiComponent entry ("Zoom");
    const auto slider = makeSlider ("Zoom", 1.0);
    entry.attachComponent (slider.get());

    restoreOffTheMessageThread (entry, 6.0f);
    // The slider keeps 1 until the loop runs.
    EXPECT_DOUBLE_EQ (slider->getValue(), 1.0);

    float seenByAnotherThread = 0.0f;
    std::thread reader ([&] { seenByAnotherThread = entry.readValue(); });
    reader.join();
    // Other threads see the restored value at once.
    EXPECT_FLOAT_EQ (seenByAnotherThread, 6.0f);

    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&slider] { return slider->getValue() == 6.0; }));
}

TEST (SavedUiValue, SavingAfterTheControlIsGoneWritesItsLastValue)
{
    SavedStateUiComponent entry ("Zoom");
    auto slider = makeSlider ("Zoom", 2.0);
    entry.attachComponent (slider.get());
    slider->setValue (8.0, juce::sendNotificationSync);

    // The slider is destroyed while the entry lives on.
    slider.reset();

    EXPECT_FLOAT_EQ (entry.readValue(), 8.0f);
    entry.setValue (5.0f); // nothing to show it in
    EXPECT_FLOAT_EQ (entry.readValue(), 5.0f);
}

TEST (SavedUiValue, AReattachedEntryPushesItsValueIntoTheNewControl)
{
    SavedStateUiComponent entry ("Zoom");
    auto first = makeSlider ("Zoom", 2.0);
    entry.attachComponent (first.get());
    first->setValue (9.0, juce::sendNotificationSync);
    first.reset();

    const auto second = makeSlider ("Zoom", 0.0);
    // The entry now holds a value, so attaching pushes 9 into the new slider instead of taking its
    // 0.
    entry.attachComponent (second.get());

    EXPECT_DOUBLE_EQ (second->getValue(), 9.0);
}

TEST (SavedUiValue, AnApplyPendingWhenTheEntryGoesDoesNothing)
{
    const auto slider = makeSlider ("Zoom", 1.0);
    auto entry = std::make_unique<SavedStateUiComponent> ("Zoom");
    entry->attachComponent (slider.get());

    restoreOffTheMessageThread (*entry, 6.0f);
    // The entry is destroyed with its apply still queued. Flushing then runs it against no entry.
    entry.reset();
    ASSERT_TRUE (KestraTest::flushMessages());

    EXPECT_DOUBLE_EQ (slider->getValue(), 1.0);
    slider->setValue (3.0, juce::sendNotificationSync); // the gone entry no longer listens
}

TEST (SavedUiValue, AnApplyPendingWhenTheControlGoesDoesNothing)
{
    auto slider = makeSlider ("Zoom", 1.0);
    SavedStateUiComponent entry ("Zoom");
    entry.attachComponent (slider.get());

    restoreOffTheMessageThread (entry, 6.0f);
    // The slider is destroyed with the apply still queued.
    slider.reset();
    ASSERT_TRUE (KestraTest::flushMessages());

    EXPECT_FLOAT_EQ (entry.readValue(), 6.0f) << "the restored value is kept for the next control";
}
} // namespace
