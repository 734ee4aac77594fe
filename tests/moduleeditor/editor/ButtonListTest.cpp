/*
 * Tests ButtonListVertical, a column of toggle buttons that stands for a ModuleComboBox. There is
 * one button per item, named after its item. ListFixture builds a box of four items with the third
 * selected and a list from it; the button states follow the selection only after the message loop
 * runs. The tests cover clicks that select an item and notify the box once, and host parameter
 * changes that move the buttons silently. They also cover where and in which colour the text is
 * painted, the column layout taken from the pill drawable's proportions, and the overlay being
 * moved onto the list. Finally, the box and list may be destroyed in either order while a call is
 * still posted.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/ButtonListVertical.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleUiElementOverlay.h"
#include "parameters/managers/Fonts.h"

#include <gtest/gtest.h>

namespace ButtonListTest
{
using namespace KestraTest;
using Tessavon::FxRack::ButtonListVertical;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::ModuleComboBox;

// Only the first two colours are used below: index 1 for a button that is on, and index 0 at alpha
// 178 for one that is off.
const CategoryColourScheme colours{"Test",
                                   {juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff),
                                    juce::Colour (0xffffff00), juce::Colour (0xffff00ff)}};

/** A module list box of four items, the third selected, and a button list standing for it. */
struct ListFixture
{
    ListFixture()
    {
        // Item ids start at 1, so indexes 0..3 carry ids 1..4.
        box->addItemList ({"Drive", "Pre", "Post", "Mix"}, 1);
        // dontSendNotification keeps the selection from notifying any listener while it is being
        // set up.
        box->setSelectedItemIndex (2, juce::dontSendNotification);
        list = std::make_unique<ButtonListVertical> (*box, colours);
        list->setSize (200, 300);
    }

    juce::Array<bool> states() const
    {
        juce::Array<bool> on;

        for (int i = 0; i < list->getNumButtons(); ++i)
            on.add (list->getButton (i)->getToggleState());

        return on;
    }

    // Held by a unique_ptr so a test can destroy the box before the list.
    std::unique_ptr<ModuleComboBox> box =
        std::make_unique<ModuleComboBox> ("mode", describedElement ("mode", ModuleUiElementInfo::list, 0));
    std::unique_ptr<ButtonListVertical> list;
};

TEST (ButtonList, TheButtonsShowTheSelectionOnceTheLoopHasRun)
{
    ListFixture fixture;
    ASSERT_EQ (fixture.list->getNumButtons(), 4);
    EXPECT_EQ (fixture.list->getButton (1)->getName(), "Pre");
    EXPECT_EQ (fixture.list->getButton (1)->getButtonText(), "Pre");
    EXPECT_EQ (fixture.list->getButton (1)->getComboBox(), fixture.box.get());
    // Straight after construction every button is off; the selection reaches the buttons only
    // through a posted call, hence flushMessages before the next check.
    EXPECT_EQ (fixture.states(), juce::Array<bool> ({false, false, false, false}));

    ASSERT_TRUE (flushMessages());
    EXPECT_EQ (fixture.states(), juce::Array<bool> ({false, false, true, false}));
}

TEST (ButtonList, AClickSelectsItsItemAtOnceAndTurnsTheOthersOff)
{
    ListFixture fixture;
    ASSERT_TRUE (flushMessages());

    struct BoxCalls : juce::ComboBox::Listener
    {
        // Records the box's selected index at each change notification, so the count shows how
        // many selections a click caused.
        void comboBoxChanged (juce::ComboBox* box) override { selections.add (box->getSelectedItemIndex()); }
        juce::Array<int> selections;
    } calls;
    fixture.box->addListener (&calls);

    auto* pre = fixture.list->getButton (1);
    // Button::triggerClick posts the click rather than running it at once, so the messages are
    // flushed before checking.
    pre->triggerClick();
    EXPECT_TRUE (flushMessages());
    EXPECT_EQ (calls.selections, juce::Array<int> ({1}));
    EXPECT_EQ (fixture.states(), juce::Array<bool> ({false, true, false, false}));

    // Clicking the button that is on leaves it on and changes nothing.
    pre->triggerClick();
    // A second click on the button that is on causes no new notification, and the button does not
    // toggle itself off.
    EXPECT_TRUE (flushMessages());
    EXPECT_EQ (calls.selections.size(), 1);
    EXPECT_EQ (fixture.states(), juce::Array<bool> ({false, true, false, false}));
    fixture.box->removeListener (&calls);
}

TEST (ButtonList, AParameterChangeFromTheHostMovesTheButtonsSilently)
{
    // The "buttonListVertical" custom element makes the editor build a button list for this list
    // element. With four choices, normalised 1.0 maps to the last one, index 3.
    auto mode = describedElement ("mode", ModuleUiElementInfo::list, 0, "buttonListVertical");
    mode.choices = {"Low", "Mid", "High", "All"};
    SyntheticModuleNode node (describe ({mode}));
    Tessavon::FxRack::FxModuleEditor editor (node, nullptr);
    ASSERT_EQ (editor.buttonLists.size(), 1);
    auto* list = editor.buttonLists[0];
    ASSERT_TRUE (flushMessages());

    struct ButtonCalls : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++calls; }
        int calls = 0;
    } calls;

    for (int i = 0; i < list->getNumButtons(); ++i)
        list->getButton (i)->addListener (&calls);

    GestureRecorder gestures (node);
    setNormalised (node.parameter ("mode"), 1.0f);
    settle (editor);

    EXPECT_TRUE (list->getButton (3)->getToggleState());
    EXPECT_FALSE (list->getButton (0)->getToggleState());
    // No button listener fired and no gesture began, so the host's value is shown without being
    // written back to the parameter.
    EXPECT_EQ (calls.calls, 0);
    EXPECT_EQ (gestures.begins, 0);

    for (int i = 0; i < list->getNumButtons(); ++i)
        list->getButton (i)->removeListener (&calls);
}

TEST (ButtonList, TextsAreCentredRightOfTheIndicatorInTheStatesColour)
{
    ListFixture fixture;
    auto& look = fixture.list->getButtonLookAndFeel();
    auto* button = fixture.list->getButton (0);
    button->setSize (200, 40);

    // The text is expected at 72% of the button height: 0.72 × 40 = 28.8 px.
    const auto font = Tessavon::FxRack::Fonts::getInterBold().withHeight (0.72f * 40.0f);
    const auto textWidth = font.getStringWidthFloat ("Drive");

    for (const auto& [on, colour] : {std::pair<bool, juce::Colour>{true, colours.colours[1]},
                                     {false, colours.colours[0].withAlpha ((juce::uint8) 178)}})
    {
        SCOPED_TRACE (on);
        button->setToggleState (on, juce::dontSendNotification);
        // The image starts fully transparent, so any pixel with alpha above 0 is something that
        // was painted.
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        {
            juce::Graphics g (image);
            look.drawToggleButtonOverlay (g, *button, {0.0f, 0.0f, 200.0f, 40.0f}, false, false);
        }

        // left and right bound the painted columns. The most opaque pixel is used as the ink
        // colour, because antialiased edges are lighter.
        int left = 200, right = -1, strongest = 0;
        juce::Colour ink;

        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel.getAlpha() > 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }

                if (pixel.getAlpha() > strongest)
                {
                    strongest = pixel.getAlpha();
                    ink = pixel;
                }
            }
        }

        // The painted span's centre should be at 59% of the width, 0.59 × 200 = 118 px, within 3
        // px.
        EXPECT_NEAR ((float) (left + right + 1) / 2.0f, 0.59f * 200.0f, 3.0f);
        EXPECT_NEAR ((float) (right + 1 - left), textWidth, 4.0f);
        // Alpha must match exactly; each colour channel may differ by 3 for blending and rounding.
        EXPECT_EQ (ink.getAlpha(), colour.getAlpha());
        EXPECT_NEAR (ink.getRed(), colour.getRed(), 3);
        EXPECT_NEAR (ink.getGreen(), colour.getGreen(), 3);
        EXPECT_NEAR (ink.getBlue(), colour.getBlue(), 3);
    }
}

TEST (ButtonList, AColumnGivesEachButtonFourFifthsOfItsWidthInThePillsProportions)
{
    ListFixture fixture;
    // The idle, untoggled pill gives the proportions the layout uses: its source area is 107 wide
    // and 30 high.
    const auto* pill = fixture.list->getButtonLookAndFeel().getDrawable (false, DrawableButtonLAF::idle);
    ASSERT_NE (pill, nullptr);
    const auto pillArea = DrawableButtonLAF::getSourceArea (*pill);
    EXPECT_FLOAT_EQ (pillArea.getHeight() / pillArea.getWidth(), 30.0f / 107.0f);

    // Each flex item is 160 x 44.86; JUCE cuts the item's edges to whole pixels.
    fixture.list->setSize (200, 300);

    for (int i = 0; i < fixture.list->getNumButtons(); ++i)
    {
        const auto bounds = fixture.list->getButton (i)->getBounds();
        // 4/5 of the 200 px list is 160 px, centred at x = 100. The height may differ from 160 ×
        // 30 / 107 by one pixel of rounding.
        EXPECT_EQ (bounds.getWidth(), 160);
        EXPECT_NEAR (bounds.getHeight(), 160.0 * 30.0 / 107.0, 1.0);
        EXPECT_EQ (bounds.getCentreX(), 100);
    }

    // The free height is shared out equally around the buttons.
    const auto gapAbove = fixture.list->getButton (0)->getY();
    const auto gapBetween = fixture.list->getButton (1)->getY() - fixture.list->getButton (0)->getBottom();
    EXPECT_NEAR (gapBetween, 2 * gapAbove, 2);
}

TEST (ButtonList, TheElementsOverlayCoversTheWholeList)
{
    ListFixture fixture;
    auto& element = *fixture.box;
    // Marking the element as mapped makes updateAutomationOverlay create an overlay, which the
    // list takes as a child covering all of it.
    element.mappedToAutomation = true;
    element.automationSlot = 2;
    element.updateAutomationOverlay();

    auto* overlay = fixture.list->getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay, element.overlay.get());
    EXPECT_EQ (overlay->getParentComponent(), fixture.list.get());
    EXPECT_EQ (overlay->getBounds(), fixture.list->getLocalBounds());
    EXPECT_TRUE (overlay->isVisible());

    // While dragging is shown, the element's drag-and-drop overlay takes the overlay's place on
    // the list. Turning it off brings back the automation overlay, still parented to the list.
    element.updateDragAndDropOverlay (true);
    EXPECT_EQ (fixture.list->getOverlay(), element.overlay.get());
    EXPECT_EQ (element.overlay->getParentComponent(), fixture.list.get());
    element.updateDragAndDropOverlay (false);
    EXPECT_EQ (fixture.list->getOverlay(), overlay);
    EXPECT_EQ (overlay->getParentComponent(), fixture.list.get());

    // Unmapping removes the overlay, and the list then reports none.
    element.mappedToAutomation = false;
    element.updateAutomationOverlay();
    EXPECT_EQ (fixture.list->getOverlay(), nullptr);
}

TEST (ButtonList, TheListBoxMayGoFirst)
{
    ListFixture fixture;
    // An overlay is created first so that destroying the box also has an overlay to take away from
    // the list.
    fixture.box->mappedToAutomation = true;
    fixture.box->updateAutomationOverlay();

    // The box, its element and its overlay go before the list's posted call runs and before the list.
    fixture.box.reset();
    // The list gives up the overlay as soon as the box is gone, before any message is pumped.
    EXPECT_EQ (fixture.list->getOverlay(), nullptr);
    ASSERT_TRUE (flushMessages());
    // A click with no box left must run without reaching the deleted box.
    fixture.list->getButton (0)->triggerClick();
    ASSERT_TRUE (flushMessages());
    fixture.list.reset();

    // And a list deleted before its posted call runs is not touched by it.
    ListFixture early;
    // This list is destroyed before its posted selection call has run; flushing must not touch it.
    early.list.reset();
    ASSERT_TRUE (flushMessages());
}
} // namespace ButtonListTest
