/*
 * Tests state buttons and item group templates. For GuiButtonComponent, a click is followed into
 * its node's GuiItemState and on to an item whose enable rule points at that button. The gain link
 * button is tied to a state value and the bypass button to a processor parameter, each checked in
 * both directions. The ItemGroupTemplate tests read the grouped trees createItemGroupTemplate
 * returns: child order, positions, the shared identifier and which keys end up on which node.
 * click drives a button's mouse handlers directly, and rectangleOf flattens a node's four position
 * keys into one string.
 */
#include "canvas/items/ButtonComponentBase.h"
#include "canvas/items/ItemGroupTemplate.h"
#include "canvas/state/BuiltInAssets.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace StateButtonsTests
{
namespace
{
using Tessavon::Pellomir::ButtonComponentBase;
using Tessavon::Pellomir::createItemGroupTemplate;

void click (Tessavon::Pellomir::DrawableButton& button)
{
    // Both events go to the centre, so the release lands inside the button and completes a click.
    button.mouseDown (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
    button.mouseUp (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
}

ButtonComponentBase* buttonFor (KestraTest::CanvasItemFixture& f, const juce::ValueTree& node)
{
    // Null when the node's item is not a ButtonComponentBase; callers assert before using the
    // result.
    return dynamic_cast<ButtonComponentBase*> (f.canvasItemFor (node));
}

juce::String rectangleOf (const juce::ValueTree& node)
{
    // Missing keys read as empty, so a group without pos-x and pos-y prints with two leading
    // spaces, as in "  100 150".
    return node["pos-x"].toString() + " " + node["pos-y"].toString() + " " + node["pos-width"].toString() + " "
           + node["pos-height"].toString();
}

//==============================================================================
TEST (GuiStateButton, ClicksWriteOnAndOffIntoItsNodeWhichOtherItemsFollow)
{
    KestraTest::CanvasItemFixture f;
    // With DrawText set, the caption is shown, and the test reads it as the state.
    auto buttonNode = f.addNode ("GuiButtonComponent", {{"DrawText", true}});
    auto follower = f.addNode ("Plain", {{"VisibleSettings", "On"}});
    f.build();
    // The rule is added after build and points at the button by its GUI path, so the live follower
    // must pick up a changed binding.
    follower.setProperty ("EnableCtrlParam", f.guiPath (buttonNode), nullptr);
    auto* button = buttonFor (f, buttonNode);
    ASSERT_NE (button, nullptr);
    // The button starts Off, so the follower starts disabled.
    EXPECT_FALSE (f.itemFor (follower)->isEnabled());
    EXPECT_EQ (button->getButton().getButtonText(), "Off") << "the caption is the state";

    click (button->getButton());
    // A click stores the capitalised spelling, On or Off.
    EXPECT_EQ (buttonNode["GuiItemState"].toString(), "On");
    EXPECT_TRUE (f.itemFor (follower)->isEnabled());
    EXPECT_EQ (button->getButton().getButtonText(), "On");

    click (button->getButton());
    EXPECT_EQ (buttonNode["GuiItemState"].toString(), "Off");
    EXPECT_FALSE (f.itemFor (follower)->isEnabled());

    // A state written into the node, in any case, switches the button without a write back.
    buttonNode.setProperty ("GuiItemState", "on", nullptr);
    EXPECT_TRUE (button->getButton().getToggleState());
    EXPECT_EQ (buttonNode["GuiItemState"].toString(), "on");
    // A text naming no state reads as off.
    buttonNode.setProperty ("GuiItemState", "maybe", nullptr);
    EXPECT_FALSE (button->getButton().getToggleState());
    click (button->getButton());
    // The next click writes the capitalised text again, replacing the foreign one.
    EXPECT_EQ (buttonNode["GuiItemState"].toString(), "On");
}

TEST (GuiStateButton, ListsItsStatesThenParameterAsTextThenTheButtonEntries)
{
    KestraTest::CanvasItemFixture f;
    auto node = f.addNode ("GuiButtonComponent");
    f.build();
    const auto properties = buttonFor (f, node)->getSettableProperties();

    // The first three entries are checked in order; parameter appears a second time further on,
    // among the general button entries.
    ASSERT_GE (properties.size(), 4u);
    EXPECT_EQ (properties[0].name.toString(), "GuiItemAvailableStates");
    EXPECT_EQ (properties[0].type, Mavrel::SettableProperty::multiList);
    // A semicolon-separated list of states, On before Off.
    EXPECT_EQ (properties[0].defaultValue.toString(), "On;Off");
    EXPECT_EQ (properties[1].name.toString(), "GuiItemState");
    EXPECT_EQ (properties[1].defaultValue.toString(), "Off");
    EXPECT_EQ (properties[2].name.toString(), "parameter");
    EXPECT_EQ (properties[2].type, Mavrel::SettableProperty::text);

    int parameterEntries = 0;
    for (const auto& property : properties)
        parameterEntries += property.name.toString() == "parameter" ? 1 : 0;
    EXPECT_EQ (parameterEntries, 2);
}

TEST (GainLinkButton, TogglesTheGainLinkAndFollowsItsRestoredValue)
{
    KestraTest::CanvasItemFixture f;
    auto node = f.addNode ("InOutGainLinkButton", {{"version-added", 7694}});
    f.build();
    auto* button = buttonFor (f, node);
    ASSERT_NE (button, nullptr);
    // The link lives in a state value, not a parameter. Reading it through a juce::Value sees both
    // the button's writes and outside changes.
    auto linked = f.state.getPropertyAsValue ("extern:inoutgain:linked");
    // Starting from false makes each click's expected result known.
    linked = false;

    click (button->getButton());
    EXPECT_TRUE ((bool) linked.getValue());
    click (button->getButton());
    EXPECT_FALSE ((bool) linked.getValue());

    // A restored state sets the value; the button follows.
    linked = true;
    EXPECT_TRUE (button->getButton().getToggleState());
    linked = false;
    EXPECT_FALSE (button->getButton().getToggleState());

    // Without pictures of its own it shows the link's "off" click picture while off and not hovered.
    button->getButton().setState (juce::Button::buttonNormal);
    // The picture shown is the button's first child, a drawable.
    auto* shown = dynamic_cast<juce::Drawable*> (button->getButton().getChildComponent (0));
    ASSERT_NE (shown, nullptr);
    const auto expected =
        Tessavon::Pellomir::BuiltInAssets::createAsset (f.state, "ButtonLincMeters_Off_Click_svg", 0)->getDrawable();
    // Compared by bounds, because the two drawables are separate objects.
    EXPECT_EQ (shown->getDrawableBounds(), expected->getDrawableBounds());

    // Refreshing the bindings leaves the link alone.
    linked = true;
    // Even with an empty argument, the toggle must keep following the value.
    button->processorChanged ({});
    EXPECT_TRUE (button->getButton().getToggleState());
}

TEST (BypassButton, ClicksSwitchBypassInOneGestureEachAndItsTemplateIsANamedGroup)
{
    KestraTest::CanvasItemFixture f;
    auto node = f.addNode ("BypassButton", {{"parameter", "bypass"}});
    f.build();
    auto* button = buttonFor (f, node);
    ASSERT_NE (button, nullptr);
    // No warning overlay, so bypass was found and accepted.
    EXPECT_EQ (button->getWarningOverlay(), nullptr);
    auto& bypass = *f.state.getParameter ("bypass");

    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // Each click must bracket its change in exactly one begin and one end.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
        int begun = 0, ended = 0;
    } gestures;

    bypass.addListener (&gestures);
    click (button->getButton());
    // The first click switches bypass to 1.0, and the second back to 0.0.
    EXPECT_EQ (bypass.getValue(), 1.0f);
    click (button->getButton());
    EXPECT_EQ (bypass.getValue(), 0.0f);
    bypass.removeListener (&gestures);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);

    // The reverse path: a host change reaches the button once pending messages are delivered.
    bypass.setValueNotifyingHost (1.0f);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (button->getButton().getToggleState());

    // The factory's template function builds the group tree for a new bypass button.
    const auto group = f.builder->getFactories().at ("BypassButton").templateNodeFunction();
    ASSERT_EQ (group.getType().toString(), "ItemGroup");
    ASSERT_EQ (group.getNumChildren(), 2);
    // The group is 100 x 150: a 50-high name label above a 100-high button.
    EXPECT_EQ (rectangleOf (group), "  100 150");
    EXPECT_EQ (group.getChild (0).getType().toString(), "NameLabel");
    EXPECT_EQ (rectangleOf (group.getChild (0)), "0 0 100 50");
    EXPECT_EQ (group.getChild (1).getType().toString(), "BypassButton");
    EXPECT_EQ (rectangleOf (group.getChild (1)), "0 50 100 100");
    // The button child shares the group's Uuid.
    EXPECT_EQ (group.getChild (1)["Uuid"], group["Uuid"]);

    // The parameter is copied to the group and to both children.
    for (const auto& tree : {group, group.getChild (0), group.getChild (1)})
        EXPECT_EQ (tree["parameter"].toString(), "bypass") << tree.getType().toString();
}

//==============================================================================
TEST (ItemGroupTemplate, MetersAndTextsGetTheirShapes)
{
    // A meter group: the meter, 100 high, above a 50-high value display, with no parameter key on
    // any node.
    const auto meter = createItemGroupTemplate (juce::ValueTree ("Meter"), 0, 2);
    EXPECT_EQ (rectangleOf (meter), "  100 150");
    ASSERT_EQ (meter.getNumChildren(), 2);
    EXPECT_EQ (meter.getChild (0).getType().toString(), "Meter");
    EXPECT_EQ (rectangleOf (meter.getChild (0)), "0 0 100 100");
    EXPECT_EQ (meter.getChild (1).getType().toString(), "MeterValueBoxDisplay");
    EXPECT_EQ (rectangleOf (meter.getChild (1)), "0 100 100 50");
    EXPECT_EQ (meter["customNodeName"].toString(), "Meter");
    // visibility is present but void: an explicit empty entry rather than a missing key.
    EXPECT_TRUE (meter.hasProperty ("visibility") && meter["visibility"].isVoid());

    for (const auto& tree : {meter, meter.getChild (0), meter.getChild (1)})
        EXPECT_FALSE (tree.hasProperty ("parameter")) << tree.getType().toString();

    // A text with an empty parameter key makes a one-child group, and the empty key is not copied
    // to the group.
    const auto text = createItemGroupTemplate (juce::ValueTree ("Text", {{"parameter", ""}}), 0, 0);
    EXPECT_EQ (rectangleOf (text), "  100 100");
    ASSERT_EQ (text.getNumChildren(), 1);
    EXPECT_EQ (rectangleOf (text.getChild (0)), "0 0 100 100");
    EXPECT_FALSE (text.hasProperty ("parameter"));

    // A slider group grows to 200 high, with the value box at 150 below the slider.
    const auto box = createItemGroupTemplate (juce::ValueTree ("Slider", {{"parameter", "gain"}}), 1, 1);
    EXPECT_EQ (rectangleOf (box), "  100 200");
    EXPECT_EQ (box.getChild (2).getType().toString(), "ValueBox");
    EXPECT_EQ (rectangleOf (box.getChild (2)), "0 150 100 50");
}

TEST (ItemGroupTemplate, OneNewIdentifierPerCallAndTheItemsVersionAndValueWhereTheyBelong)
{
    juce::ValueTree item ("Slider", {{"version-added", 7694}, {"ConnectedValue", "state:x"}, {"parameter", "gain"}});
    const auto group = createItemGroupTemplate (item, 1, 2);
    const auto id = group["Uuid"].toString();

    // The new id is 32 lowercase hex digits and differs from call to call.
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef") && id.length() == 32) << id;
    EXPECT_EQ (group["itemGroupIdentifier"].toString(), id);
    EXPECT_EQ (item["Uuid"].toString(), id) << "the caller's node is the group's item";
    // The caller's own node becomes a child of the group, so the Uuid written to it is visible
    // through item.
    EXPECT_EQ (group.getChild (1), item);
    EXPECT_EQ (group["ConnectedValue"].toString(), "state:x");

    for (const auto& child : group)
    {
        EXPECT_EQ (child["itemGroupIdentifier"].toString(), id);
        EXPECT_EQ ((int) child["version-added"], 7694);
        EXPECT_EQ (child["parameter"].toString(), "gain");
        // ConnectedValue is copied up to the group, but among the children only the item keeps it.
        EXPECT_EQ (child.hasProperty ("ConnectedValue"), child == item);
        // Only the item child carries the Uuid; every child shares itemGroupIdentifier instead.
        EXPECT_EQ (child.hasProperty ("Uuid"), child == item);
    }

    const auto unversioned = createItemGroupTemplate (juce::ValueTree ("Slider"), 1, 1);
    EXPECT_NE (unversioned["Uuid"].toString(), id);
    // Without version-added on the item, no other child gets one either.
    EXPECT_FALSE (unversioned.getChild (0).hasProperty ("version-added"));
    EXPECT_FALSE (unversioned.getChild (2).hasProperty ("version-added"));
}
} // namespace
} // namespace StateButtonsTests
