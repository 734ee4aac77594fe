/*
 * Tests the ComboBox fillers the builder makes: fixed choices, the parameter list, and named
 * objects of one type from the state's registry, along with findNodeOfSameType. A filler is a
 * function kept and run on a box later, so the last test runs fillers after their builder is
 * destroyed and expects them to add nothing.
 */
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;

// Object type with getName for the named-objects filler; OtherObject has none and shows that
// objects of another type are skipped.
struct NamedObject
{
    explicit NamedObject (juce::String n)
        : name (std::move (n))
    {
    }
    juce::String getName() const { return name; }
    juce::String name;
};

struct OtherObject
{
};

// Renders a box as space-separated "id=text" pairs in item order.
juce::String describe (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + "=" + box.getItemText (i));
    return items.joinIntoString (" ");
}

TEST (MenuFillers, ChoicesAreNumberedByPositionAndAddedToTheMenu)
{
    DesignFixture f;
    // The empty middle choice is skipped but still uses ID 2, so "log" gets ID 3.
    const auto filler = f.builder.createChoicesMenuLambda ({"linear", "", "log"});

    juce::ComboBox box;
    // An item already present stays, because the choices filler only appends.
    box.addItem ("kept", 9);
    filler (box);

    EXPECT_EQ (describe (box), "9=kept 1=linear 3=log");
}

TEST (MenuFillers, ParameterMenuReplacesWhatTheBoxHeld)
{
    DesignFixture f;
    juce::ComboBox box;
    box.addItem ("dropped", 99);

    // The parameter filler clears the box first, then numbers the fixture's five parameters 1 to
    // 5.
    f.builder.createParameterMenuLambda() (box);

    EXPECT_EQ (describe (box), "1=gain 2=mix 3=cutoff 4=attack 5=drive");
}

TEST (MenuFillers, ObjectsAreNumberedInRegistryOrderWithGapsForExcludedIds)
{
    DesignFixture f;
    f.state.emplaceObject<NamedObject> ("a", "Alpha");
    f.state.emplaceObject<OtherObject> ("b");
    f.state.emplaceObject<NamedObject> ("c", "Gamma");
    f.state.emplaceObject<NamedObject> ("d", "Delta");

    juce::ComboBox box;
    // Counting only NamedObject entries: a is 1, c is 2 and excluded, d is 3.
    f.builder.createObjectsMenuWithNamesLambda<NamedObject> ({"c"}) (box);

    EXPECT_EQ (describe (box), "1=Alpha 3=Delta") << "objects of another type are not counted";
    const auto& properties = box.getProperties();
    // The box properties map "ID_" plus each item ID to the object's registry key; excluded IDs
    // get no entry.
    EXPECT_EQ (properties["ID_1"], juce::var ("a"));
    EXPECT_EQ (properties["ID_3"], juce::var ("d"));
    EXPECT_FALSE (properties.contains ("ID_2"));

    juce::ComboBox none;
    // With every object excluded, the box stays empty.
    f.builder.createObjectsMenuWithNamesLambda<NamedObject> ({"a", "c", "d"}) (none);
    EXPECT_EQ (none.getNumItems(), 0);
}

TEST (MenuFillers, FindNodeOfSameTypeFindsAnotherNodeOnly)
{
    DesignFixture f;
    const auto view = f.addNode ("View");
    const auto first = f.addNode ("Knob", {}, view);
    const auto label = f.addNode ("Label");
    const auto second = f.addNode ("Knob");

    // A type that occurs only once gives an invalid tree.
    EXPECT_FALSE (f.builder.findNodeOfSameType (label).isValid());
    EXPECT_EQ (f.builder.findNodeOfSameType (first), second);
    EXPECT_EQ (f.builder.findNodeOfSameType (second), first);
    // The root node is itself a View, so it matches before the nested view is reached.
    EXPECT_EQ (f.builder.findNodeOfSameType (view), f.builder.getGuiRootNode()) << "the root node is searched first";
    EXPECT_FALSE (f.builder.findNodeOfSameType ({}).isValid());
}
TEST (MenuFillers, FillersOfAGoneBuilderAddNothing)
{
    juce::ComboBox box;
    Mavrel::SettableProperty::MenuFiller parameters, objects;
    {
        DesignFixture f;
        parameters = f.builder.createParameterMenuLambda();
        objects = f.builder.createObjectsMenuWithNamesLambda<NamedObject> ({});

        f.state.emplaceObject<NamedObject> ("a", "Alpha");
        parameters (box);
        objects (box);
        // The five parameters plus the one NamedObject make six items.
        EXPECT_EQ (box.getNumItems(), 6) << "the fillers work while their builder lives";
        box.clear();
    }

    // The fixture is destroyed by now, so both fillers must add nothing.
    parameters (box);
    objects (box);
    EXPECT_EQ (box.getNumItems(), 0);
}
} // namespace
