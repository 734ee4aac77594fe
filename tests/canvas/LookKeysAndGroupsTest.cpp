/*
 * These tests check two things: that the canvas look-key list is one shared list of seventeen
 * decoration keys in a fixed order, and that group members are collected from a value tree by
 * identifier. The group tests build small trees by hand or through the canvas fixture. They then
 * compare the collected node arrays, in order, with the expected ones. They also check that
 * containsAllNodes compares nodes by identity, not by content.
 */
#include "canvas/GroupMembers.h"
#include "canvas/LookKeys.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessavon::Pellomir;

TEST (LookKeys, AreTheSeventeenDecorationKeysInOrder)
{
    juce::StringArray names;

    for (const auto& key : getLookKeys())
        names.add (key.toString());

    EXPECT_EQ (names.joinIntoString (","),
               "background-alpha,background-color,background-gradient,border,border-color,caption,caption-color,"
               "caption-placement,caption-size,image-placement,margin,padding,paddingX,paddingY,radius,tab-caption,"
               "tab-color");
    // Comparing addresses checks that every call hands back the same list object, not a freshly
    // built one.
    EXPECT_EQ (&getLookKeys(), &getLookKeys());
}

TEST (GroupMembers, CollectsMembersDepthFirstWithoutTheGroupNodeOrRepeats)
{
    const juce::Identifier id ("itemGroupIdentifier");
    juce::ValueTree root ("View");
    juce::ValueTree group ("ItemGroup");
    group.setProperty (id, "X", nullptr);
    juce::ValueTree first ("Slider"), second ("Slider"), third ("View"), nested ("Slider"), other ("Slider");

    for (auto* node : {&first, &second, &third, &nested})
        node->setProperty (id, "X", nullptr);

    // "x" differs from the group's "X" only in case, and this node is missing from the expected
    // result, so identifiers match case-sensitively.
    other.setProperty (id, "x", nullptr);
    third.appendChild (nested, nullptr);
    group.appendChild (first, nullptr);
    group.appendChild (second, nullptr);
    group.appendChild (third, nullptr);
    root.appendChild (group, nullptr);
    root.appendChild (other, nullptr);

    // The array starts with second already in it. The expected order shows three things: second is
    // kept where it was and not added again, nested comes right after its parent third
    // (depth-first), and the group node is skipped although it carries "X".
    juce::Array<juce::ValueTree> members{second};
    collectGroupMembers (root, "X", members);
    EXPECT_EQ (members, (juce::Array<juce::ValueTree>{second, first, third, nested}));

    members.clear();
    // An invalid root contributes nothing.
    collectGroupMembers ({}, "X", members);
    EXPECT_TRUE (members.isEmpty());

    const juce::ValueTree copyOfFirst = first.createCopy();
    const juce::ValueTree both[] = {first, nested};
    EXPECT_TRUE (containsAllNodes ({first, nested}, both, 2));
    // copyOfFirst has the same content as first but is a different node, so the match fails.
    EXPECT_FALSE (containsAllNodes ({first, copyOfFirst}, both, 2));
    // A count of zero yields false rather than a vacuous true.
    EXPECT_FALSE (containsAllNodes ({first, nested}, both, 0)) << "no nodes";
    EXPECT_FALSE (containsAllNodes ({first, nested}, &copyOfFirst, 1)) << "equal content is another node";
}

TEST (GroupMembers, AreFoundInTheStatesDesign)
{
    KestraTest::CanvasItemFixture fixture;
    const auto a = fixture.addNode ("Plain", {{"itemGroupIdentifier", "G"}});
    fixture.addNode ("Plain");
    const auto b = fixture.addNode ("Plain", {{"itemGroupIdentifier", "G"}});

    // The unmarked node added between a and b is skipped, and the members come back in the order
    // they were added.
    EXPECT_EQ (findGroupMembers (fixture.state, "G"), (juce::Array<juce::ValueTree>{a, b}));
    EXPECT_TRUE (findGroupMembers (fixture.state, {}).isEmpty()) << "an empty identifier has no members";
}
} // namespace
