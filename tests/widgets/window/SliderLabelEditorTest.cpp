/*
 * Tests a slider's value label on a real desktop window: how double-clicking opens its text
 * editor, how the editor is laid out and filtered, and how Return, focus loss and Escape end
 * editing. The fixture shows a ±24 slider, its label with a "dB" suffix and a second text editor
 * that can take focus away. openEditor double-clicks the label and flushes messages before
 * returning the editor. typeIntoEditor replaces the editor's whole text. Closing goes through
 * posted messages, so tests pump until editing has ended.
 */
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "widgets/SliderLabel.h"

#include <gtest/gtest.h>

using namespace KestraTest;

namespace
{
/** A window with a slider, its label and a second focusable component. */
struct LabelWindow : ::testing::Test
{
    LabelWindow()
    {
        // Range -24 to 24 in steps of 0.1; the start value of 1 is set without notifying anyone.
        slider.setRange (-24.0, 24.0, 0.1);
        slider.setValue (1.0, juce::dontSendNotification);
        label = std::make_unique<QZ::SliderLabel> (slider, false, nullptr);
        label->suffix = "dB";

        window.setBounds (200, 200, 300, 120);
        window.addAndMakeVisible (slider);
        window.addAndMakeVisible (*label);
        window.addAndMakeVisible (elsewhere);
        slider.setBounds (0, 0, 200, 30);
        label->setBounds (0, 40, 200, 30);
        elsewhere.setBounds (0, 80, 200, 30);
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (true);
        // Waits up to two seconds for the window to take focus, which the focus-loss test relies
        // on; a timeout is not treated as a failure here.
        pumpMessagesUntil ([this] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }, 2000);
    }

    // Destroys the label before any other member of the fixture.
    ~LabelWindow() override { label.reset(); }

    /** Opens the editor as a double click does. Return and Escape reach the label through a
        posted message, so tests pump until the editor has closed. */
    juce::TextEditor* openEditor()
    {
        // The call goes through the Component reference; virtual dispatch still reaches the
        // label's own double-click handler.
        static_cast<juce::Component&> (*label).mouseDoubleClick (mouseEventAtCentre (*label, leftButton, 2));
        EXPECT_TRUE (flushMessages()); // what opening the editor posted runs before the typing
        return label->getCurrentTextEditor();
    }

    void typeIntoEditor (const juce::String& text)
    {
        auto* editor = label->getCurrentTextEditor();
        // Selecting everything first makes the typed text replace the value instead of being
        // inserted into it.
        editor->selectAll();
        editor->insertTextAtCaret (text);
    }

    juce::Component window;
    QZ::ThreadSafeSlider slider{"Gain"};
    std::unique_ptr<QZ::SliderLabel> label;
    juce::TextEditor elsewhere;
};
} // namespace

TEST_F (LabelWindow, ASingleClickNeverOpensTheEditorButADoubleClickDoes)
{
    label->mouseDown (mouseEventAtCentre (*label, leftButton));
    label->mouseUp (mouseEventAtCentre (*label, leftButton));
    EXPECT_FALSE (label->isBeingEdited());

    // Only the double click in openEditor opens the editor; the single press and release above did
    // not.
    ASSERT_NE (openEditor(), nullptr);
    EXPECT_TRUE (label->isBeingEdited());
}

TEST_F (LabelWindow, TheEditorOpensWithTheValueTextBesideTheNameAndSuffix)
{
    label->showName = true;
    // A name width of 0.25 on a 200-pixel label reserves 50 pixels, which is where the editor's
    // bounds start.
    label->nameWidth = 0.25f;
    slider.setValue (-2.5, juce::dontSendNotification);
    // Tells the label about the new value directly, since the value was set without notification.
    label->sliderValueChanged (&slider);

    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // The suffix font is 60% of the label's 30-pixel height, giving 18 pixels, the same height the
    // editor font must have.
    const auto suffixFont = label->valueFont.withHeight (30.0f * 0.6f);
    // Editor width is 200 minus the 50-pixel name area, minus the rounded-up widths of "dB" and of
    // a space at that font.
    const auto expectedWidth = 200 - 50 - (int) std::ceil (suffixFont.getStringWidthFloat ("dB"))
                               - (int) std::ceil (suffixFont.getStringWidthFloat (" "));
    EXPECT_EQ (editor->getText(), "-2.5");
    // All four characters of "-2.5" start selected, so typing replaces the value.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (50, 0, expectedWidth, 30));
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 18.0f);

    // The input filter takes the label's characters and length.
    editor->selectAll();
    editor->insertTextAtCaret ("-12.345x");
    // Eight characters were typed; the "x" is refused and the rest is cut to five characters,
    // leaving "-12.3".
    EXPECT_EQ (editor->getText(), "-12.3");
}

TEST_F (LabelWindow, ReturnAndFocusLossCommitWhileEscapeDiscards)
{
    ASSERT_NE (openEditor(), nullptr);
    // A comma is accepted as the decimal separator: "3,5" commits as 3.5.
    typeIntoEditor ("3,5");
    label->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !label->isBeingEdited(); }, 2000));
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.5);

    ASSERT_NE (openEditor(), nullptr);
    typeIntoEditor ("7");
    label->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return !label->isBeingEdited(); }, 2000));
    // Escape discards the typed 7, so the committed 3.5 stays.
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.5);

    ASSERT_NE (openEditor(), nullptr);
    // The editor must hold keyboard focus first, so moving focus away is a real focus loss.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return label->getCurrentTextEditor()->hasKeyboardFocus (false); }, 2000));
    typeIntoEditor ("-6");
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return !label->isBeingEdited(); }, 2000));
    // Moving focus to the other component commits the typed -6.
    EXPECT_DOUBLE_EQ (slider.getValue(), -6.0);
}
