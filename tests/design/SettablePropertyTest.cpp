/*
 * Checks SettableProperty, the record that describes one editable property of a design node. It
 * covers the constructor's defaults, the numbers behind the PropertyType values, plain copies, and
 * the static with... helpers that return a changed copy. makeRecord builds a shared choice record
 * whose menu filler adds one recognisable item, so a test can tell whose filler ran from the
 * ComboBox text. The tests only touch fields and the two callbacks, so they need no message loop.
 */
#include "design/SettableProperty.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::CustomValueFunction;
using Mavrel::SettableProperty;

// The node defaults to a fresh Slider tree; tests that compare nodes pass their own tree so the
// record can be checked against it. Item id 7 is arbitrary, since only the item text is looked at.
SettableProperty makeRecord (juce::ValueTree node = juce::ValueTree ("Slider"))
{
    return SettableProperty (node, "caption", SettableProperty::choice, "none",
                             [] (juce::ComboBox& box) { box.addItem ("from filler", 7); });
}

TEST (SettableProperty, MemberWiseConstructorTakesTheGivenFieldsAndDefaultsTheRest)
{
    const juce::ValueTree node ("Slider");
    const auto record = makeRecord (node);

    EXPECT_EQ (record.node, node);
    EXPECT_EQ (record.name, juce::Identifier ("caption"));
    EXPECT_EQ (record.type, SettableProperty::choice);
    EXPECT_EQ (record.defaultValue, juce::var ("none"));
    ASSERT_TRUE (record.menuFiller);
    EXPECT_TRUE (record.nodes.isEmpty());
    EXPECT_TRUE (record.texts.isEmpty());
    EXPECT_TRUE (record.group.isEmpty() && record.description.isEmpty());
    EXPECT_TRUE (record.displayName.isEmpty() && record.tooltip.isEmpty());
    // The fields not passed in start as follows: flags at 3, no auxiliary value, enabled, and a
    // CustomValueFunction with no function whose step runs before it, synchronously.
    EXPECT_EQ (record.flags, 3);
    EXPECT_TRUE (record.auxiliaryValue.isVoid());
    EXPECT_TRUE (record.enabled);
    EXPECT_FALSE (record.customValueFunction.function);
    EXPECT_TRUE (record.customValueFunction.callBefore);
    EXPECT_FALSE (record.customValueFunction.callAfter);
    EXPECT_FALSE (record.customValueFunction.async);
}

TEST (SettableProperty, PropertyTypeValuesAreTheStoredNumbers)
{
    // Types are stored as plain ints in design data, so these numbers must stay fixed; no listed
    // type uses 6.
    const std::pair<SettableProperty::PropertyType, int> table[] = {
        {SettableProperty::text, 0},       {SettableProperty::number, 1},    {SettableProperty::colour, 2},
        {SettableProperty::toggle, 3},     {SettableProperty::choice, 4},    {SettableProperty::gradient, 5},
        {SettableProperty::asset, 7},      {SettableProperty::multiList, 8}, {SettableProperty::font, 9},
        {SettableProperty::parameter, 10}, {SettableProperty::action, 11},   {SettableProperty::multiChoice, 12}};

    for (const auto& [type, value] : table)
        EXPECT_EQ ((int) type, value);
}

TEST (SettableProperty, CopyKeepsEveryFieldAndSharesTheNode)
{
    auto original = makeRecord();
    original.nodes.add (juce::ValueTree ("Label"));
    original.texts.add ("t");
    original.group = "Box";
    original.description = "d";
    original.displayName = "Caption";
    original.tooltip = "tip";
    // Adding lookUpWithInheritance to the default 3 gives the 7 the copy is checked for below.
    original.flags = 3 | SettableProperty::lookUpWithInheritance;
    original.auxiliaryValue = 42;
    original.enabled = false;
    int calls = 0;
    // The aggregate order is function, callBefore, callAfter, async. This sets all three flags
    // opposite to their defaults, to prove the copy takes them over.
    original.customValueFunction = {[&calls] (const juce::var&) { ++calls; }, false, true, true};

    const auto copy = original;

    EXPECT_EQ (copy.node, original.node);
    EXPECT_EQ (copy.nodes, original.nodes);
    EXPECT_EQ (copy.texts, original.texts);
    EXPECT_EQ (copy.group, "Box");
    EXPECT_EQ (copy.description, "d");
    EXPECT_EQ (copy.displayName, "Caption");
    EXPECT_EQ (copy.tooltip, "tip");
    EXPECT_EQ (copy.flags, 7);
    EXPECT_EQ (copy.auxiliaryValue, juce::var (42));
    EXPECT_FALSE (copy.enabled);
    EXPECT_FALSE (copy.customValueFunction.callBefore);
    EXPECT_TRUE (copy.customValueFunction.callAfter);
    EXPECT_TRUE (copy.customValueFunction.async);

    // The copied callbacks still reach the original captures: the counter and the filler's item
    // text.
    copy.customValueFunction.function (1);
    EXPECT_EQ (calls, 1);
    juce::ComboBox box;
    copy.menuFiller (box);
    EXPECT_EQ (box.getItemText (0), "from filler");

    // juce::ValueTree copies share one underlying tree, so a write through the original is visible
    // through the copy.
    original.node.setProperty ("caption", "shared", nullptr);
    EXPECT_EQ (copy.node["caption"], juce::var ("shared"));
}

TEST (SettableProperty, ModifiedCopiesLeaveTheArgumentAndSetTheirField)
{
    auto asyncRecord = makeRecord();
    // The argument is marked async first. This shows that withValueFunction resets async on its
    // result instead of carrying it over, and leaves the argument itself unchanged.
    asyncRecord.customValueFunction.async = true;

    int calls = 0;
    // The two booleans become callBefore and callAfter of the result.
    const auto withFunction = SettableProperty::withValueFunction (
        asyncRecord, [&calls] (const juce::var&) { ++calls; }, false, true);
    EXPECT_FALSE (withFunction.customValueFunction.callBefore);
    EXPECT_TRUE (withFunction.customValueFunction.callAfter);
    EXPECT_FALSE (withFunction.customValueFunction.async) << "a value function is never asynchronous";
    withFunction.customValueFunction.function ({});
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (asyncRecord.customValueFunction.async);
    EXPECT_FALSE (asyncRecord.customValueFunction.function);

    const auto withCustom =
        SettableProperty::withCustomValueFunction (makeRecord(), CustomValueFunction{{}, false, false, true});
    EXPECT_TRUE (withCustom.customValueFunction.async);
    EXPECT_FALSE (withCustom.customValueFunction.callBefore);

    const auto withMenu =
        SettableProperty::withMenu (makeRecord(), [] (juce::ComboBox& box) { box.addItem ("replaced", 1); });
    juce::ComboBox box;
    withMenu.menuFiller (box);
    EXPECT_EQ (box.getItemText (0), "replaced");
    // withMenu replaces the filler instead of chaining it, so only the new item is added.
    EXPECT_EQ (box.getNumItems(), 1);
}
} // namespace
