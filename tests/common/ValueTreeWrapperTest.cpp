/*
 * Exercises ValueTreeWrapper through Record, a subclass that writes default properties and counts
 * the property-change callbacks the wrapper itself receives. The tests cover which trees a wrapper
 * adopts by type name, and how the setters notify tree listeners and ancestors but reach the
 * wrapper only when asked or when notification is forced. They also cover flagged property names,
 * how createNewTree and setValueTree pick or build the wrapped tree, copies that share the tree
 * but do not listen, getter defaults on an empty wrapper, and the depth-first search for a
 * descendant.
 */
#include "common/ValueTreeWrapper.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier recordType{"Record"};
const juce::Identifier level{"Level"};

struct Record : ValueTreeWrapper
{
    using ValueTreeWrapper::ValueTreeWrapper;

    // createNewTree applies these defaults, so a new Record starts with level 3 and label "none"
    // (see the checks near the end of CreateNewTreeLeavesTheOldTreeInItsParent). The false
    // argument keeps this change from reaching the wrapper's own callback.
    void setDefaultProperties() override
    {
        setIntProperty (3, level);
        setStringProperty ("none", "label", false);
    }

    // ownCalls counts only the callbacks delivered to the wrapper itself, and tree listeners are
    // counted separately.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++ownCalls; }

    // Clearing noForcedNotify makes the always-notify setters send a message even when the value
    // is unchanged, as ForcedNotificationReachesEveryoneForUnchangedValues shows.
    void forceNotification() { noForcedNotify = false; }

    int ownCalls = 0;
};

struct CountingListener : juce::ValueTree::Listener
{
    // Property names are recorded in arrival order so that the tests can compare the sequence and
    // not only the count.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        changed.add (property.toString());
    }

    juce::StringArray changed;
};
} // namespace

TEST (ValueTreeWrapper, AdoptsOnlyTreesWhoseTypeHasItsName)
{
    struct Case
    {
        juce::ValueTree tree;
        bool adopted;
    };

    // A type name with a __flag_ suffix is still adopted. Another type, or an invalid tree, leaves
    // the wrapper empty, and its setters then write nothing.
    const Case cases[] = {
        {juce::ValueTree (recordType), true},
        {juce::ValueTree ("Record__flag_4"), true},
        {juce::ValueTree ("Other"), false},
        {juce::ValueTree(), false},
    };

    for (const auto& c : cases)
    {
        Record record (recordType, c.tree);
        EXPECT_EQ (!record.isEmpty(), c.adopted) << c.tree.getType().toString();

        record.setIntProperty (7, level);
        record.setBoolProperty (true, "On");
        record.setStringProperty ("x", "label", true);
        // c.tree shares its data with the tree the wrapper adopted, so writes made through the
        // wrapper show up here only when the tree was adopted.
        EXPECT_EQ (c.tree.hasProperty (level), c.adopted);
        EXPECT_TRUE (record.tree.getProperty (level).isVoid() != c.adopted);
    }
}

TEST (ValueTreeWrapper, SettersNotifyTreeAndAncestorsButNotTheWrapperItself)
{
    juce::ValueTree parent ("Parent");
    juce::ValueTree child (recordType);
    parent.appendChild (child, nullptr);

    Record record (recordType, child);
    record.startListening();
    CountingListener onChild, onParent;
    child.addListener (&onChild);
    parent.addListener (&onParent);

    record.setIntProperty (1, level);
    record.setBoolProperty (true, "On");
    record.setStringProperty ("a", "label", false);
    // Each setter reaches the child's listener and, through it, the parent's listener. Its false
    // or default argument keeps it from the wrapper.
    EXPECT_EQ (onChild.changed, juce::StringArray ({"Level", "On", "label"}));
    EXPECT_EQ (onParent.changed, onChild.changed);
    EXPECT_EQ (record.ownCalls, 0);

    // Passing true as the last argument also delivers this change to the wrapper's own callback.
    record.setStringProperty ("b", "label", true);
    EXPECT_EQ (record.ownCalls, 1);
    EXPECT_EQ (onParent.changed.size(), 4);

    // Unchanged values send nothing.
    record.setIntProperty (1, level);
    record.setBoolProperty (true, "On");
    record.setStringProperty ("b", "label", true);
    record.setInt64PropertyAlwaysNotify (5, "Big");
    record.setInt64PropertyAlwaysNotify (5, "Big");
    // The count is the four earlier changes plus the first "Big" write. The repeated "Big" value
    // and the three unchanged values send nothing without forced notification.
    EXPECT_EQ (onChild.changed.size(), 5);
    EXPECT_EQ (record.ownCalls, 1);

    child.removeListener (&onChild);
    parent.removeListener (&onParent);
}

TEST (ValueTreeWrapper, ForcedNotificationReachesEveryoneForUnchangedValues)
{
    Record record (recordType);
    record.createNewTree();
    record.forceNotification();
    record.startListening();
    CountingListener listener;
    record.tree.addListener (&listener);

    // This first call creates "On" and reaches only the listener. The three calls that follow pass
    // unchanged values, and each one, forced, reaches both the listener and the wrapper, which
    // gives 3 and 4.
    record.setBoolPropertyAlwaysNotify (false, "On");
    EXPECT_EQ (record.ownCalls, 0);
    record.setBoolPropertyAlwaysNotify (false, "On");
    record.setIntPropertyAlwaysNotify (3, level);
    record.setStringProperty ("none", "label", false);
    EXPECT_EQ (record.ownCalls, 3);
    EXPECT_EQ (listener.changed.size(), 4);

    // The plain setters never force a message.
    record.setIntProperty (3, level);
    EXPECT_EQ (listener.changed.size(), 4);
    record.tree.removeListener (&listener);
}

TEST (ValueTreeWrapper, SettingAPlainNameKeepsTheStoredFlaggedName)
{
    juce::ValueTree tree (recordType);
    tree.setProperty ("Level__flag_1", 1, nullptr);
    Record record (recordType, tree);

    // The write lands on the stored flagged property instead of adding a plain "Level", and
    // reading by the plain name returns the new value.
    record.setIntProperty (2, level);
    EXPECT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "Level__flag_1");
    EXPECT_EQ ((int) tree[level], 2);
}

TEST (ValueTreeWrapper, CreateNewTreeLeavesTheOldTreeInItsParent)
{
    juce::ValueTree parent ("Parent");
    parent.appendChild (juce::ValueTree (recordType), nullptr);
    Record record (recordType, parent.getChild (0));

    // The new tree is detached and filled with defaults, while the old tree stays in its parent.
    record.createNewTree();

    EXPECT_EQ (parent.getNumChildren(), 1);
    EXPECT_NE (record.tree, parent.getChild (0));
    EXPECT_FALSE (record.tree.getParent().isValid());
    EXPECT_EQ (record.tree.getType(), recordType);
    EXPECT_EQ ((int) record.tree[level], 3);
    EXPECT_EQ (record.tree["label"].toString(), "none");
    EXPECT_EQ (record.tree.getNumChildren(), 0);
}

TEST (ValueTreeWrapper, CopiesShareTheTreeAndDoNotListen)
{
    Record original (recordType);
    original.createNewTree();
    original.startListening();

    // The copy wraps the same tree, so a change made through the original is visible through the
    // copy, but the copy does not listen.
    Record copy (original);
    original.setIntProperty (9, level);

    EXPECT_EQ ((int) copy.tree[level], 9);
    EXPECT_EQ (copy.getType(), recordType);
    EXPECT_FALSE (copy.isListening());
    EXPECT_TRUE (original.isListening());
}

TEST (ValueTreeWrapper, SetValueTreeAdoptsFindsCreatesOrKeeps)
{
    // 1: invalid tree; 2: a tree of the type; 3: a parent with a child of the type; 4: a parent without.
    struct Case
    {
        const char* name;
        juce::ValueTree given;
        bool createIfInvalid;
        bool wrapsGiven, wrapsGivenChild, wrapsNewDefaults, appendedToGiven, keepsPrevious;
    };

    juce::ValueTree withChild ("Parent");
    withChild.appendChild (juce::ValueTree ("Other"), nullptr);
    withChild.appendChild (juce::ValueTree (recordType), nullptr);
    withChild.appendChild (juce::ValueTree (recordType), nullptr);

    // In case 3 the first Record child, index 1 after "Other", is wrapped. In case 4 with create,
    // a new default tree is appended to the given one, and rows that keep the previous tree adopt
    // nothing.
    const Case cases[] = {
        {"1 invalid, keep", juce::ValueTree(), false, false, false, false, false, true},
        {"1 invalid, create", juce::ValueTree(), true, false, false, true, false, false},
        {"2 own type", juce::ValueTree (recordType), false, true, false, false, false, false},
        {"3 child of the type", withChild, false, false, true, false, false, false},
        {"4 no child, keep", juce::ValueTree ("Parent"), false, false, false, false, false, true},
        {"4 no child, create", juce::ValueTree ("Parent"), true, false, false, true, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh previous tree for each row means keepsPrevious can only be true when
        // setValueTree left the wrapper alone.
        const juce::ValueTree previous (recordType);
        Record record (recordType, previous);
        const auto childrenBefore = c.given.getNumChildren();

        record.setValueTree (c.given, c.createIfInvalid);

        EXPECT_EQ (record.getValueTree() == c.given, c.wrapsGiven);
        EXPECT_EQ (record.getValueTree() == withChild.getChild (1), c.wrapsGivenChild);
        EXPECT_EQ (record.getValueTree() == previous, c.keepsPrevious);

        if (c.wrapsNewDefaults)
        {
            EXPECT_EQ (record.getIntProperty (level), 3);
            EXPECT_EQ (record.getStringProperty ("label"), "none");
        }

        // Only the "4 no child, create" row may add a child, and the new child goes last.
        EXPECT_EQ (c.given.getNumChildren() - childrenBefore, c.appendedToGiven ? 1 : 0);

        if (c.appendedToGiven)
        {
            EXPECT_EQ (c.given.getChild (childrenBefore), record.getValueTree());
        }
    }
}

TEST (ValueTreeWrapper, ListenersFollowTheAdoptedTree)
{
    Record record (recordType);
    record.createNewTree();
    record.startListening();

    juce::ValueTree adopted (recordType);
    record.setValueTree (adopted);
    // The property is set directly on the adopted tree, not through the wrapper, so the single
    // callback shows the listener moved to the new tree.
    adopted.setProperty (level, 8, nullptr);

    EXPECT_EQ (record.ownCalls, 1);
}

TEST (ValueTreeWrapper, GettersGiveDefaultsWithoutTreeOrProperty)
{
    Record record (recordType);
    // An invalid tree with create off leaves the wrapper empty, and its getters then return false,
    // 0 and an empty string.
    record.setValueTree ({}, false);

    EXPECT_TRUE (record.isEmpty());
    EXPECT_FALSE (record.getBoolProperty ("On"));
    EXPECT_EQ (record.getIntProperty (level), 0);
    EXPECT_EQ (record.getStringProperty ("label"), "");
}

TEST (ValueTreeWrapper, FindDescendantOfTypeSearchesDepthFirstInDocumentOrder)
{
    const auto xml = juce::parseXML (R"(<Root><A><B><Target id="deep"/></B></A><Target id="shallow"/></Root>)");
    const auto root = juce::ValueTree::fromXml (*xml);

    // The deep Target is found before the shallow one, because each child's subtree is searched
    // before the next sibling.
    EXPECT_EQ (ValueTreeWrapper::findDescendantOfType (root, "Target")["id"].toString(), "deep");
    EXPECT_FALSE (ValueTreeWrapper::findDescendantOfType (root, "Missing").isValid());
    EXPECT_FALSE (ValueTreeWrapper::findDescendantOfType ({}, "Target").isValid());
}

TEST (ValueTreeWrapper, BoolSetterMayNotifyTheWrapperToo)
{
    Record record (recordType);
    record.createNewTree();
    record.startListening();

    // Both calls change the value, but only the first asks for the wrapper to be notified, so
    // ownCalls ends at 1.
    record.setBoolPropertyAlwaysNotify (true, "Active", true);
    record.setBoolPropertyAlwaysNotify (false, "Active");

    EXPECT_EQ (record.ownCalls, 1);
}
