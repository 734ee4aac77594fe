/*
 * Tests a switcher that picks one of several component lists from a toggle button, slider or combo
 * box. It shows the components of the chosen list and hides those of the other lists, while
 * components listed nowhere keep their visibility. The cases cover how each control maps to a list
 * index, placeholders, a component shared by two lists, and one component listed by two switchers.
 * They also cover refreshes that a parameter change queues for the message loop.
 */
#include "widgets/OptUiElementSwitcher.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using QZ::OptUiElementSwitcher;

// Fresh controls are made for each case: all three components start visible, the button off, the
// slider clamped to its minimum of 10, and the combo box with nothing selected.
struct Controls
{
    juce::AudioParameterFloat parameter{{"choice", 1}, "Choice", 0.0f, 1.0f, 0.0f};
    juce::ToggleButton button;
    juce::Slider slider;
    juce::ComboBox comboBox;
    juce::Component a, b, c;

    Controls()
    {
        slider.setRange (10.0, 30.0);
        comboBox.addItemList ({"one", "two", "three"}, 1);

        for (auto* component : {&a, &b, &c})
            component->setVisible (true);
    }

    // Names the visible components in a, b, c order, so "ac" means b alone is hidden.
    juce::String visible() const
    {
        return juce::String (a.isVisible() ? "a" : "") + (b.isVisible() ? "b" : "") + (c.isVisible() ? "c" : "");
    }
};

struct Case
{
    const char* label;
    std::function<std::unique_ptr<OptUiElementSwitcher> (Controls&)> make;
    std::function<void (Controls&)> move; // sets the control; empty for none
    const char* before;
    const char* after;
};

// Turns nested brace lists into the switcher's ChoiceLists, one inner array per choice, keeping
// nullptr entries as given.
OptUiElementSwitcher::ChoiceLists lists (std::initializer_list<std::initializer_list<juce::Component*>> choices)
{
    OptUiElementSwitcher::ChoiceLists result;

    for (const auto& choice : choices)
    {
        juce::Array<juce::Component*> components;

        for (auto* component : choice)
            components.add (component);

        result.add (components);
    }

    return result;
}

std::unique_ptr<OptUiElementSwitcher> withButton (Controls& k)
{
    return std::make_unique<OptUiElementSwitcher> (&k.parameter, &k.button, nullptr, nullptr, lists ({{&k.a}, {&k.b}}));
}

std::unique_ptr<OptUiElementSwitcher> comboOverTwo (Controls& k)
{
    return std::make_unique<OptUiElementSwitcher> (&k.parameter, nullptr, nullptr, &k.comboBox,
                                                   lists ({{&k.a}, {&k.b}}));
}

// Lists a, b and c, then keeps only the first numLists choices. With 2 lists, c is listed nowhere
// and stays visible.
std::unique_ptr<OptUiElementSwitcher> sliderOver (Controls& k, int numLists)
{
    auto choices = lists ({{&k.a}, {&k.b}, {&k.c}});
    choices.resize (numLists);
    return std::make_unique<OptUiElementSwitcher> (&k.parameter, nullptr, &k.slider, nullptr, choices);
}

TEST (OptUiElementSwitcher, ShowsTheComponentsOfTheSelectedChoice)
{
    // Three combo items over two lists put indices 0 and 1 on the first list and index 2 on the
    // second. With the slider ranging from 10 to 30, a value of 20 picks the second of three lists
    // but the first of two.
    const auto select = [] (int index) { return [index] (Controls& k) { k.comboBox.setSelectedItemIndex (index); }; };
    const auto toMiddle = [] (Controls& k) { k.slider.setValue (20.0); };

    // Each case checks visibility right after construction, which already applies the control's
    // current choice. It checks again after moving the control and calling refreshFromController.
    const Case cases[] = {
        {"button off, on", withButton, [] (Controls& k) { k.button.setToggleState (true, juce::dontSendNotification); },
         "ac", "bc"},
        {"combo: first item", comboOverTwo, select (0), "ac", "ac"},
        {"combo: middle item goes to the first list", comboOverTwo, select (1), "ac", "ac"},
        {"combo: last item", comboOverTwo, select (2), "ac", "bc"},
        {"slider at the middle of three lists", [] (Controls& k) { return sliderOver (k, 3); }, toMiddle, "a", "b"},
        {"slider at the middle of two lists", [] (Controls& k) { return sliderOver (k, 2); }, toMiddle, "ac", "ac"},
        {"combo with nothing selected",
         [] (Controls& k)
         {
             // Selecting the last item before construction makes the switcher start on the second
             // list, "bc". Clearing the selection falls back to the first list.
             k.comboBox.setSelectedItemIndex (2);
             return comboOverTwo (k);
         },
         [] (Controls& k) { k.comboBox.setSelectedId (0); }, "bc", "ac"},
        {"one component under two choices",
         [] (Controls& k)
         {
             // c is in both lists, so it stays shown for either choice, while a shows only with
             // the button off.
             return std::make_unique<OptUiElementSwitcher> (&k.parameter, &k.button, nullptr, nullptr,
                                                            lists ({{&k.a, &k.c}, {&k.c}}));
         },
         [] (Controls& k) { k.button.setToggleState (true, juce::dontSendNotification); }, "abc", "bc"},
        {"placeholders change nothing",
         [] (Controls& k)
         {
             // nullptr entries are skipped, so the second list, holding only a placeholder, just
             // hides a.
             return std::make_unique<OptUiElementSwitcher> (&k.parameter, &k.button, nullptr, nullptr,
                                                            lists ({{nullptr, &k.a}, {nullptr}}));
         },
         [] (Controls& k) { k.button.setToggleState (true, juce::dontSendNotification); }, "abc", "bc"},
        {"no control: the first choice once",
         [] (Controls& k) {
             // With no control, the switcher shows the first list at construction and a refresh
             // keeps it.
             return std::make_unique<OptUiElementSwitcher> (&k.parameter, nullptr, nullptr, nullptr,
                                                            lists ({{&k.a}, {&k.b}}));
         },
         {},
         "ac",
         "ac"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Controls controls;
        auto switcher = c.make (controls);
        EXPECT_EQ (controls.visible(), c.before);

        if (c.move)
            c.move (controls);

        switcher->refreshFromController();
        EXPECT_EQ (controls.visible(), c.after);
    }
}

TEST (OptUiElementSwitcher, AComponentListedByTwoSwitchersNeedsBothAndFollowsTheOneLeft)
{
    Controls controls;
    juce::ToggleButton second;
    auto first = withButton (controls); // a on "off", b on "on"
    // This switcher hides a while its button is off, so a stays hidden although the first switcher
    // shows it. a is visible only when both switchers listing it select it.
    auto other = std::make_unique<OptUiElementSwitcher> (&controls.parameter, &second, nullptr, nullptr,
                                                         lists ({{&controls.c}, {&controls.a}}));
    EXPECT_EQ (controls.visible(), "c");

    second.setToggleState (true, juce::dontSendNotification);
    other->refreshFromController();
    EXPECT_EQ (controls.visible(), "a");

    controls.button.setToggleState (true, juce::dontSendNotification);
    first->refreshFromController();
    EXPECT_EQ (controls.visible(), "b");

    // With the first switcher gone, a follows the second alone; b keeps its visibility.
    first.reset();
    EXPECT_EQ (controls.visible(), "ab");
}

TEST (OptUiElementSwitcher, AParameterChangeRefreshesOnceOnTheMessageThread)
{
    Controls controls;
    auto switcher = withButton (controls);
    controls.button.setToggleState (true, juce::dontSendNotification);

    // Parameter changes do not refresh at once; visibility stays as it was until the message loop
    // runs.
    controls.parameter.setValueNotifyingHost (1.0f);
    controls.parameter.setValueNotifyingHost (0.5f);
    EXPECT_EQ (controls.visible(), "ac");

    ASSERT_TRUE (KestraTest::flushMessages());
    // The refresh reads the button, which is on, not the parameter value of 0.5, so b is shown.
    EXPECT_EQ (controls.visible(), "bc");

    // A pending refresh dies with the switcher.
    controls.parameter.setValueNotifyingHost (0.2f);
    switcher.reset();
    controls.button.setToggleState (false, juce::dontSendNotification);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (controls.visible(), "bc");
}
} // namespace
