/*
 * Tests the visibility controller, which enables or disables a canvas item from its
 * "EnableCtrlParam" key. A continuous parameter is compared with a threshold, while a stepped
 * parameter or another item's state is matched against the "VisibleSettings" list. A knob whose
 * macro is driven by another macro is disabled. The tests also cover the inspector entries the
 * controller adds, the warnings sent through a replaced AsyncMessageBox, and how the state
 * resolves colon-separated tree paths. Keys and parameters are changed after build() and
 * isEnabled() is read right away.
 */
#include "canvas/AsyncMessageBox.h"
#include "canvas/VisibilityController.h"
#include "tests/canvas/CanvasItemFixture.h"

#include "common/CanvasVocabulary.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;
using Tessavon::Pellomir::AsyncMessageBox;

// Parameters take normalised 0..1 values, so the plain value is first converted with the
// parameter's own range.
void setPlain (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

// This is a linear search by name. The returned pointer points into the given vector, so it is
// valid only while that vector lives, and it is null when no entry has the name.
const Mavrel::SettableProperty* findEntry (const std::vector<Mavrel::SettableProperty>& properties,
                                           const juce::Identifier& name)
{
    for (const auto& property : properties)
        if (property.name == name)
            return &property;

    return nullptr;
}

// A throw-away ComboBox is filled by the entry's menuFiller, and its item texts are read back in
// order, giving the choices the inspector would offer.
juce::StringArray choicesOf (const Mavrel::SettableProperty& property)
{
    juce::ComboBox box;
    property.menuFiller (box);
    juce::StringArray choices;

    for (int i = 0; i < box.getNumItems(); ++i)
        choices.add (box.getItemText (i));

    return choices;
}

TEST (CanvasVisibility, ContinuousParametersCompareWithTheThreshold)
{
    CanvasItemFixture f;
    auto node = f.addNode ("Plain", {{"EnableCtrlParam", "float"}});
    f.build();
    auto* item = f.itemFor (node);
    ASSERT_NE (item, nullptr);
    auto& parameter = *f.state.getParameter ("float");
    // The "float" parameter's default threshold is 5.0, and the cases without a threshold key
    // compare against it.
    EXPECT_FLOAT_EQ (Tessavon::Pellomir::VisibilityController::getDefaultThreshold (parameter), 5.0f);

    struct Case
    {
        juce::var threshold;
        juce::var comparison;
        float value;
        bool enabled;
    };

    // Each row gives the threshold key, the comparison key (void means removed), the plain value
    // and the expected state. With no keys, 5.0 is off and 5.5 is on, so the default is strictly
    // greater than. "less than" in lower case behaves like the default (4.0 off, 6.0 on), so
    // comparison names match only in their exact case. An empty threshold gives on at 0.5 with the
    // default comparison and off with "Less than". The string "7.5" is read as a number, so 7.0 is
    // off.
    const Case cases[] = {
        {{}, {}, 5.0f, false},
        {{}, {}, 5.5f, true},
        {{}, "Greater than", 4.0f, false},
        {{}, "Equals", 5.0f, true},
        {{}, "Equals", 5.5f, false},
        {{}, "Less than", 4.0f, true},
        {{}, "Less than", 5.0f, false},
        {{}, "less than", 4.0f, false},
        {{}, "less than", 6.0f, true},
        {"", {}, 0.5f, true},
        {"", "Less than", 0.5f, false},
        {"7.5", {}, 7.0f, false},
        {8, {}, 8.5f, true},
    };

    for (const auto& c : cases)
    {
        node.setProperty ("VisibilityThreshold", c.threshold, nullptr);
        node.setProperty ("VisibilityComparison", c.comparison, nullptr);

        // Void stands for "no key": the key is set and then removed, so the controller finds it
        // absent rather than holding an empty var.
        if (c.threshold.isVoid())
            node.removeProperty ("VisibilityThreshold", nullptr);
        if (c.comparison.isVoid())
            node.removeProperty ("VisibilityComparison", nullptr);

        setPlain (parameter, c.value);
        EXPECT_EQ (item->isEnabled(), c.enabled)
            << c.threshold.toString() << " / " << c.comparison.toString() << " at " << c.value;
    }
}

TEST (CanvasVisibility, SteppedParametersMatchTheirTextWithCase)
{
    CanvasItemFixture f;
    // VisibleSettings lists the "choice" texts at which the item is enabled.
    auto node = f.addNode ("Plain", {{"EnableCtrlParam", "choice"}, {"VisibleSettings", "Mid,High"}});
    f.build();
    auto* item = f.itemFor (node);
    auto& choice = *f.state.getParameter ("choice");

    struct Case
    {
        const char* settings;
        const char* text;
        bool enabled;
    };

    // Texts match only in their exact case, so "mid" fails against "Mid". "Low, Mid" fails too, so
    // list entries keep the space after the comma. An empty list enables nothing.
    for (const auto& c : {Case{"Mid,High", "Mid", true}, Case{"Mid,High", "Low", false}, Case{"mid", "Mid", false},
                          Case{"Low, Mid", "Mid", false}, Case{"", "Mid", false}})
    {
        node.setProperty ("VisibleSettings", c.settings, nullptr);
        // getValueForText turns the choice text into the normalised value, so the parameter is set
        // by its text.
        choice.setValueNotifyingHost (choice.getValueForText (c.text));
        EXPECT_EQ (item->isEnabled(), c.enabled) << c.settings << " at " << c.text;
    }
}

TEST (CanvasVisibility, AnotherItemsStateEnablesIgnoringCase)
{
    CanvasItemFixture f;
    auto button = f.addNode (Tessavon::CanvasIds::ItemTypes::guiButtonComponent, {{"GuiItemState", "Off"}});
    // alpha-when-disabled 0 makes a disabled item fully transparent, as getAlpha shows below.
    auto node = f.addNode ("Plain", {{"VisibleSettings", "on"}, {"alpha-when-disabled", 0}});
    f.build();
    // The path to the button is set only after build(), so the controller has to bind when the key
    // changes, not just when it is built.
    node.setProperty ("EnableCtrlParam", f.guiPath (button), nullptr);
    auto* item = f.itemFor (node);
    ASSERT_EQ (item->getVisibilityController()->getControlItemNode(), button);

    EXPECT_FALSE (item->isEnabled());
    EXPECT_EQ (item->getAlpha(), 0.0f) << "drawn with its alpha when disabled";

    // VisibleSettings holds "on" but the state is "On": unlike parameter texts, an item's state is
    // matched ignoring case.
    button.setProperty ("GuiItemState", "On", nullptr);
    EXPECT_TRUE (item->isEnabled());
    EXPECT_EQ (item->getAlpha(), 1.0f);

    button.setProperty ("GuiItemState", "Off", nullptr);
    EXPECT_FALSE (item->isEnabled());

    node.setProperty ("VisibleSettings", "On,Off", nullptr);
    EXPECT_TRUE (item->isEnabled());

    node.setProperty ("VisibleSettings", "", nullptr);
    EXPECT_FALSE (item->isEnabled()) << "an empty list accepts nothing";

    // The last part of this path names no node, so no control node is found and the item falls
    // back to enabled.
    node.setProperty ("EnableCtrlParam", "gui::" + f.rootNode()["Uuid"].toString() + "::missing", nullptr);
    EXPECT_FALSE (item->getVisibilityController()->getControlItemNode().isValid());
    EXPECT_TRUE (item->isEnabled()) << "no controlling element";

    // The double colons leave empty parts between the root and button uuids; these are skipped and
    // the button is found again.
    node.setProperty ("EnableCtrlParam", "gui::" + f.rootNode()["Uuid"].toString() + "::" + button["Uuid"].toString(),
                      nullptr);
    EXPECT_EQ (item->getVisibilityController()->getControlItemNode(), button) << "empty parts are skipped";
}

TEST (CanvasVisibility, AMacroDrivenByAnotherDisablesItsItem)
{
    CanvasItemFixture f;
    // The knob is bound to the fixture's knob macro. While nothing drives that macro, the item is
    // enabled and offers no alpha-when-disabled entry.
    auto node = f.addNode ("Knob", {{"parameter", "MacroParameter_00"}});
    f.build();
    auto* item = f.itemFor (node);
    EXPECT_TRUE (item->isEnabled());
    EXPECT_EQ (findEntry (item->getSettableProperties(), "alpha-when-disabled"), nullptr);

    // Once the button macro drives the knob macro, the knob item is disabled. Its list then starts
    // with the control entry and alpha-when-disabled, with no VisibleSettings entry.
    f.buttonMacro->addAssignedParameter (f.knobMacro, &f.processor);
    EXPECT_FALSE (item->isEnabled());
    const auto properties = item->getSettableProperties();
    ASSERT_GE (properties.size(), 2u);
    EXPECT_EQ (properties[0].name.toString(), "EnableCtrlParam");
    EXPECT_EQ (properties[1].name.toString(), "alpha-when-disabled");
    EXPECT_EQ (findEntry (properties, "VisibleSettings"), nullptr);

    f.buttonMacro->removeAssignedParameter (f.knobMacro, nullptr, true);
    EXPECT_TRUE (item->isEnabled());
}

TEST (CanvasVisibility, PropertyGroupOffersChoicesUpToFiftyAndWarnsBeyond)
{
    CanvasItemFixture f;
    juce::StringArray warnings;
    // For this scope each message box request is recorded as "title: message" instead of being
    // shown.
    AsyncMessageBox::ScopedReplacement boxes ([&warnings] (const AsyncMessageBox::Request& request)
                                              { warnings.add (request.title + ": " + request.message); });

    auto fifty = f.addNode ("Plain", {{"EnableCtrlParam", "steps50"}});
    auto fiftyOne = f.addNode ("Plain", {{"EnableCtrlParam", "steps51"}});
    auto continuous = f.addNode ("Plain", {{"EnableCtrlParam", "float"}});
    auto button = f.addNode (Tessavon::CanvasIds::ItemTypes::guiButtonComponent);
    auto follower = f.addNode ("Plain");
    auto none = f.addNode ("Plain");
    f.build();
    follower.setProperty ("EnableCtrlParam", f.guiPath (button), nullptr);
    // Warnings raised while building are dropped, so the checks below see only those raised by
    // getSettableProperties.
    warnings.clear();

    const auto fiftyProperties = f.itemFor (fifty)->getSettableProperties();
    EXPECT_EQ (fiftyProperties[0].name.toString(), "EnableCtrlParam");
    EXPECT_EQ (fiftyProperties[0].group, "Visibility");
    EXPECT_EQ (fiftyProperties[0].displayName, "Control Element");
    const auto* settings = findEntry (fiftyProperties, "VisibleSettings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->displayName, "Enabled Items");
    const auto fiftyChoices = choicesOf (*settings);
    // Fifty steps still get a full choice list, "Step 1" to "Step 50". steps51 below gets no list
    // and raises a warning naming the parameter.
    EXPECT_EQ (fiftyChoices.size(), 50);
    EXPECT_EQ (fiftyChoices[0], "Step 1");
    EXPECT_EQ (fiftyChoices[49], "Step 50");
    EXPECT_TRUE (warnings.isEmpty());

    const auto manyProperties = f.itemFor (fiftyOne)->getSettableProperties();
    EXPECT_EQ (findEntry (manyProperties, "VisibleSettings"), nullptr);
    // The alpha-when-disabled entry stays even when the settings list is refused.
    EXPECT_NE (findEntry (manyProperties, "alpha-when-disabled"), nullptr);
    EXPECT_EQ (warnings.joinIntoString ("|"), "Warning: The parameter Steps 51 has too many steps to control "
                                              "visibility. Please reduce the number of steps.");

    const auto continuousProperties = f.itemFor (continuous)->getSettableProperties();
    ASSERT_NE (findEntry (continuousProperties, "VisibilityThreshold"), nullptr);
    // A continuous parameter gets a threshold entry, whose default is the parameter's default
    // threshold (5.0 here), and a comparison entry with three choices in this order.
    EXPECT_EQ ((double) findEntry (continuousProperties, "VisibilityThreshold")->defaultValue, 5.0);
    ASSERT_NE (findEntry (continuousProperties, "VisibilityComparison"), nullptr);
    EXPECT_EQ (choicesOf (*findEntry (continuousProperties, "VisibilityComparison")).joinIntoString (","),
               "Less than,Greater than,Equals");

    const auto followerProperties = f.itemFor (follower)->getSettableProperties();
    ASSERT_NE (findEntry (followerProperties, "VisibleSettings"), nullptr);
    // When another item is the control element, the choices are that button's available states.
    EXPECT_EQ (choicesOf (*findEntry (followerProperties, "VisibleSettings")).joinIntoString (","), "On,Off");

    // Fifty ";" separators give 51 states, one past fifty. The follower loses its VisibleSettings
    // entry, and the warning names the controlling element instead of a parameter.
    button.setProperty ("GuiItemAvailableStates", juce::String::repeatedString ("s;", 50) + "s", nullptr);
    warnings.clear();
    EXPECT_EQ (findEntry (f.itemFor (follower)->getSettableProperties(), "VisibleSettings"), nullptr);
    EXPECT_EQ (warnings.joinIntoString ("|"), "Warning: The controlling element has too many steps to control "
                                              "visibility. Please reduce the number of steps.");

    const auto plain = f.itemFor (none)->getSettableProperties();
    EXPECT_EQ (plain[0].name.toString(), "EnableCtrlParam");
    // With no control key, only the control entry is added, and the common "tooltip" entry follows
    // straight after it.
    EXPECT_EQ (plain[1].name.toString(), "tooltip") << "no controlling element: only the control entry";
}

TEST (CanvasVisibility, TreePathsFollowUuidsFromTheirStart)
{
    CanvasItemFixture f;
    // A "View" container holds the inner node, so paths can reach two levels below the root.
    auto container = f.addNode ("View");
    auto inner = f.addNode ("Plain", {}, container);
    f.build();

    const auto root = f.rootNode()["Uuid"].toString();
    const auto outer = container["Uuid"].toString();
    const auto innerId = inner["Uuid"].toString();
    auto externTree = f.state.getExternProperties();
    juce::ValueTree externChild ("Anything");
    externChild.setProperty ("Uuid", "e1", nullptr);
    externTree.appendChild (externChild, nullptr);

    struct Case
    {
        juce::String path;
        bool withoutLast;
        juce::ValueTree expected;
    };

    // A path starts with "gui:" and follows uuids from the root one level at a time. Skipping the
    // container finds nothing, and withoutLast stops one level early. The value-tree prefix and
    // empty parts are accepted, and "extern:" starts from the extern properties tree. A path with
    // nothing to follow gives an invalid tree.
    const Case cases[] = {
        {"gui:" + root + ":" + outer + ":" + innerId, false, inner},
        {"gui:" + root + ":" + outer + ":" + innerId, true, container},
        {Tessavon::CanvasTexts::valueTreePathIdentifier + ":gui:" + root + "::" + outer, false, container},
        {"gui:" + root + ":" + innerId, false, {}},
        {"extern:e1", false, externChild},
        {"gui", true, {}},
        {"", false, {}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (f.state.getTreeForPath (c.path, c.withoutLast), c.expected) << c.path << " " << c.withoutLast;
}
} // namespace
