/*
 * Implements a wrapper that holds one value tree of a fixed type, either adopting one or creating
 * it. It reads properties with fallbacks and writes them through one private setter that decides
 * which listeners hear the change. createNewTree swaps in a fresh tree and then calls the
 * subclass's setDefaultProperties, moving an active listener registration across. Setters skip an
 * unchanged value unless the caller allows a forced message and noForcedNotify is false.
 */
#include "common/ValueTreeWrapper.h"

#include "common/StoredValue.h"

ValueTreeWrapper::ValueTreeWrapper (const juce::Identifier& treeType)
    : type (treeType)
{
}

ValueTreeWrapper::ValueTreeWrapper (const juce::Identifier& treeType, const juce::ValueTree& treeToWrap)
    : type (treeType)
{
    // A tree of another type is ignored, so the wrapper stays empty.
    if (treeToWrap.isValid() && treeToWrap.getType() == type)
        tree = treeToWrap;
}

ValueTreeWrapper::ValueTreeWrapper (const ValueTreeWrapper& other)
    : juce::ValueTree::Listener()
    , tree (other.tree)
    , noForcedNotify (other.noForcedNotify)
    , type (other.type)
{
}

ValueTreeWrapper::~ValueTreeWrapper()
{
    stopListening();
}

void ValueTreeWrapper::createNewTree()
{
    const auto wasListening = listening;
    // Removing and re-adding the listener around the swap leaves a listening wrapper registered on
    // the new tree, with listeningStarted called again.
    stopListening();
    tree = juce::ValueTree (type);

    if (wasListening)
        startListening();

    setDefaultProperties();
}

void ValueTreeWrapper::setValueTree (const juce::ValueTree& newTree, bool createIfInvalid)
{
    if (!newTree.isValid())
    {
        if (createIfInvalid)
            createNewTree();

        return;
    }

    if (newTree.getType() == type)
    {
        tree = newTree;
        valueTreeAdopted();
        return;
    }

    // getChildWithName looks at direct children only, not deeper descendants.
    if (const auto child = newTree.getChildWithName (type); child.isValid())
    {
        tree = child;
        valueTreeAdopted();
        return;
    }

    if (!createIfInvalid)
        return;

    createNewTree();

    // The new tree is appended under the given one unless the two are the same tree or the given
    // one lies inside it.
    if (newTree != tree && !newTree.isAChildOf (tree))
        juce::ValueTree (newTree).appendChild (tree, nullptr);
}

juce::ValueTree ValueTreeWrapper::findDescendantOfType (const juce::ValueTree& parent,
                                                        const juce::Identifier& typeToFind)
{
    // A child is tested before its subtree, and its whole subtree before the next sibling, so a
    // deep match under an earlier child wins over a later sibling of that type.
    for (const auto& child : parent)
    {
        if (child.getType() == typeToFind)
            return child;

        if (auto found = findDescendantOfType (child, typeToFind); found.isValid())
            return found;
    }

    return {};
}

bool ValueTreeWrapper::getBoolProperty (const juce::Identifier& name) const
{
    // A missing property reads as a void var, which converts to false.
    return (bool) tree.getProperty (name);
}

int ValueTreeWrapper::getIntProperty (const juce::Identifier& name) const
{
    // Read through StoredValue, so a missing or non-finite stored number becomes 0 and an
    // out-of-range one is clamped before conversion.
    return Tessavon::StoredValue::toInt (tree.getPropertyPointer (name), 0);
}

juce::String ValueTreeWrapper::getStringProperty (const juce::Identifier& name) const
{
    return tree.getProperty (name).toString();
}

void ValueTreeWrapper::startListening()
{
    // A second call, or a call while the wrapper is empty, does nothing.
    if (listening || !tree.isValid())
        return;

    listeningStarted (true);
    tree.addListener (this);
    listening = true;
}

void ValueTreeWrapper::stopListening()
{
    if (!listening)
        return;

    tree.removeListener (this);
    listening = false;
}

void ValueTreeWrapper::setValue (const juce::var& value, const juce::Identifier& name, bool notifySelf,
                                 bool mayForceNotify)
{
    if (!tree.isValid())
        return;

    const auto* existing = tree.getPropertyPointer (name);
    // equalsWithSameType also compares the var kind, so storing int 1 over a stored 1.0 or "1"
    // counts as a change.
    const auto unchanged = existing != nullptr && existing->equalsWithSameType (value);

    if (unchanged)
    {
        // sendPropertyChangeMessage reaches every listener, this wrapper included, whatever
        // notifySelf says.
        if (mayForceNotify && !noForcedNotify)
            tree.sendPropertyChangeMessage (name);

        return;
    }

    // Passing this as the excluded listener keeps the wrapper's own callback quiet; passing null
    // notifies all listeners.
    tree.setPropertyExcludingListener (notifySelf ? nullptr : this, name, value, nullptr);
}

void ValueTreeWrapper::setBoolProperty (bool value, const juce::Identifier& name)
{
    // The bool and int setters without AlwaysNotify never send a message for an unchanged value.
    setValue (value, name, false, false);
}

void ValueTreeWrapper::setIntProperty (int value, const juce::Identifier& name)
{
    setValue (value, name, false, false);
}

void ValueTreeWrapper::setStringProperty (const juce::String& value, const juce::Identifier& name, bool notifySelf)
{
    setValue (value, name, notifySelf, true);
}

void ValueTreeWrapper::setBoolPropertyAlwaysNotify (bool value, const juce::Identifier& name, bool notifySelf)
{
    setValue (value, name, notifySelf, true);
}

void ValueTreeWrapper::setIntPropertyAlwaysNotify (int value, const juce::Identifier& name)
{
    setValue (value, name, false, true);
}

void ValueTreeWrapper::setInt64PropertyAlwaysNotify (juce::int64 value, const juce::Identifier& name)
{
    setValue (value, name, false, true);
}
