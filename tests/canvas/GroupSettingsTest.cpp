/*
 * Tests two settings entries that item groups offer. The first is the list-type menu filler, which
 * numbers four entries and stores each choice as a value one below its item id. The second is the
 * in/out gain link switch, whose custom value function adds or removes a link button node in the
 * GUI tree. Both are driven through the property rows the builder creates, so a change to a combo
 * or toggle reaches the group node the same way an edit in the editor would.
 */
#include "canvas/InOutGainLinkHelper.h"
#include "canvas/ListHelper.h"
#include "common/CanvasVocabulary.h"
#include "design/StyleBoolPropertyComponent.h"
#include "design/StyleChoicePropertyComponent.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;

// Asks the builder for the row it makes for a property and casts it to the expected row type. The
// EXPECT_NE records a failure if the builder made another type, but the function still returns.
// Ownership passes from the builder's pointer to the typed one by releasing and re-wrapping the
// same object, so it is deleted once.
template <typename Row>
std::unique_ptr<Row> makeSettingsRow (CanvasItemFixture& f, const Mavrel::SettableProperty& property,
                                      juce::ValueTree& node)
{
    auto component = f.builder->createStylePropertyComponent (property, node);
    auto* row = dynamic_cast<Row*> (component.get());
    EXPECT_NE (row, nullptr);
    component.release();
    return std::unique_ptr<Row> (row);
}

TEST (CanvasGroupSettings, ListTypeMenuNumbersFourTypesAndStoresTheirValues)
{
    juce::ComboBox box;
    // The returned lambda fills whatever combo box it is given, so calling it directly checks the
    // menu without any property row.
    Tessavon::Pellomir::ListHelper::createListTypeMenuLambda() (box);

    ASSERT_EQ (box.getNumItems(), 4);
    const juce::StringArray texts{"Dropdown Menu", "Radio Group", "Cycle Button", "Stepped Knob / Slider"};

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), texts[i]);
        // Each item id also has an "ID_<id>" entry in the box's properties holding the stored
        // value. For example, ID_4 maps to "3", one below the id.
        EXPECT_EQ (box.getProperties()["ID_" + juce::String (i + 1)], juce::var (juce::String (i)));
    }

    CanvasItemFixture f;
    auto group = f.addNode ("ItemGroup");
    // withMenu attaches the same filler to a choice entry for ShowAsButtonList whose default is 0,
    // so the row's combo shows the four list types.
    auto entry = Mavrel::SettableProperty::withMenu (
        Mavrel::SettableProperty (group, "ShowAsButtonList", Mavrel::SettableProperty::choice, 0, {}),
        Tessavon::Pellomir::ListHelper::createListTypeMenuLambda());
    auto row = makeSettingsRow<Mavrel::StyleChoicePropertyComponent> (f, entry, group);
    row->refresh();
    // Selecting id 4 ("Stepped Knob / Slider") with a synchronous notification writes the mapped
    // string "3" to the group, not the id.
    row->getCombo().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (group["ShowAsButtonList"], juce::var ("3"));
}

TEST (CanvasGroupSettings, TheLinkSwitchAddsOneButtonBesideTheGroupAndRemovesItAnywhere)
{
    CanvasItemFixture f;
    auto container = f.addNode ("View");
    // The link entry's property name comes from the group's parameter: InputGain gives
    // "InputGainLink".
    auto group = f.addNode ("ItemGroup", {{"parameter", "InputGain"}}, container);
    f.addNode ("Slider", {}, container);

    auto entry = Tessavon::Pellomir::InOutGainLinkHelper::createLinkingSettings (f.state, group);
    EXPECT_EQ (entry.name.toString(), "InputGainLink");
    EXPECT_EQ (entry.displayName, "Show Button");
    EXPECT_EQ (entry.group, "In/Out Link");
    EXPECT_EQ (entry.flags, Mavrel::SettableProperty::defaultFlags);

    auto row = makeSettingsRow<Mavrel::StyleBoolPropertyComponent> (f, entry, group);
    row->refresh();

    // Walks the whole GUI tree recursively, so a link button counts wherever it sits, not only
    // beside the group.
    const auto countLinks = [&f]
    {
        int count = 0;
        std::function<void (const juce::ValueTree&)> walk = [&] (const juce::ValueTree& node)
        {
            count += node.hasType ("InOutGainLinkButton") ? 1 : 0;
            for (const auto& child : node)
                walk (child);
        };
        walk (f.state.getGuiTree());
        return count;
    };

    row->getToggle().setToggleState (true, juce::sendNotificationSync);
    // The silent switch-off leaves the tree untouched. The notified switch-on that follows must
    // therefore not add a second button, which the count of 1 below checks.
    row->getToggle().setToggleState (false, juce::dontSendNotification);
    row->getToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (countLinks(), 1);
    // The new button is appended as the container's last child, next to the group, and carries no
    // properties.
    EXPECT_TRUE (container.getChild (container.getNumChildren() - 1).hasType ("InOutGainLinkButton"));
    EXPECT_EQ (container.getChild (container.getNumChildren() - 1).getNumProperties(), 0);
    EXPECT_TRUE ((bool) group["InputGainLink"]);

    // A link button elsewhere in the design is the one switched off.
    container.removeChild (container.getChildWithName ("InOutGainLinkButton"), nullptr);
    // The button now sits under the root instead of beside the group; switching off must still
    // find it and remove it.
    f.addNode ("InOutGainLinkButton");
    row->getToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (countLinks(), 0);
    EXPECT_FALSE ((bool) group["InputGainLink"]);

    // A group with no parent has no place for a button. Calling its value function directly with
    // true therefore adds nothing to the tree.
    juce::ValueTree orphan ("ItemGroup");
    auto orphanEntry = Tessavon::Pellomir::InOutGainLinkHelper::createLinkingSettings (f.state, orphan);
    orphanEntry.customValueFunction.function (true);
    EXPECT_EQ (countLinks(), 0) << "a group without parent gets none";
}
} // namespace
