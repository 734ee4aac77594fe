#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Base of a record kept as a juce::ValueTree of one fixed node type.

    The wrapper holds (or refers to) one tree of its type and gives typed setters for its
    properties; a subclass declares the properties and children of a new record in
    setDefaultProperties(). A wrapper is empty (invalid tree) until it adopts a tree of its
    type or createNewTree() gives it one. Not thread-safe: use one thread at a time, as
    juce::ValueTree requires.
*/
class ValueTreeWrapper : public juce::ValueTree::Listener
{
public:
    /** An empty wrapper for records of the given type. */
    explicit ValueTreeWrapper (const juce::Identifier& treeType);

    /** Wraps the given tree when its type has this wrapper's name; otherwise stays empty. */
    ValueTreeWrapper (const juce::Identifier& treeType, const juce::ValueTree& treeToWrap);

    /** Refers to the same tree; the copy does not listen to it. */
    ValueTreeWrapper (const ValueTreeWrapper& other);
    ValueTreeWrapper& operator= (const ValueTreeWrapper&) = delete;

    ~ValueTreeWrapper() override;

    /** Gives the wrapper a new tree of its type without parent, then fills in the defaults.
        A tree held before stays where it was. */
    void createNewTree();

    /** Same as createNewTree(). */
    void resetToDefaults() { createNewTree(); }

    /** Adopts a tree: the tree itself when it has this wrapper's type, else its first child of
        that type. Otherwise, with createIfInvalid, a new tree with the defaults, appended to the
        given tree as its last child when that is valid (and not the new tree or inside it);
        without it, the wrapper keeps what it had. Listeners registered through the wrapper
        follow the adopted tree and hear a redirect. */
    void setValueTree (const juce::ValueTree& newTree, bool createIfInvalid = false);

    /** A handle to the wrapped tree (the same data); invalid while the wrapper is empty. */
    juce::ValueTree getValueTree() const { return tree; }

    /** The first descendant of that type, depth-first in document order; invalid when none. */
    static juce::ValueTree findDescendantOfType (const juce::ValueTree& parent, const juce::Identifier& typeToFind);

    /** The property as bool, int or String; false, 0 or empty when absent or without a tree. */
    bool getBoolProperty (const juce::Identifier& name) const;
    int getIntProperty (const juce::Identifier& name) const;
    juce::String getStringProperty (const juce::Identifier& name) const;

    /** Store a value without undo. When the stored value changes, the listeners of the tree and
        of its ancestors are told, except this wrapper; an unchanged value sends nothing. */
    void setBoolProperty (bool value, const juce::Identifier& name);
    void setIntProperty (int value, const juce::Identifier& name);

    /** As above; notifySelf includes this wrapper among the notified listeners. These and the
        setters below also send the change message for an unchanged value while forced
        notification is on (noForcedNotify false). */
    void setStringProperty (const juce::String& value, const juce::Identifier& name, bool notifySelf = false);

    void setBoolPropertyAlwaysNotify (bool value, const juce::Identifier& name, bool notifySelf = false);
    void setIntPropertyAlwaysNotify (int value, const juce::Identifier& name);
    void setInt64PropertyAlwaysNotify (juce::int64 value, const juce::Identifier& name);

    /** Registers the wrapper as a listener of its tree (once), or removes it. */
    void startListening();
    void stopListening();
    bool isListening() const noexcept { return listening; }

    bool isEmpty() const noexcept { return !tree.isValid(); }
    const juce::Identifier& getType() const noexcept { return type; }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

    /** The wrapped tree; invalid while the wrapper is empty. */
    juce::ValueTree tree;

protected:
    /** Fills a freshly created tree with the record's default properties and children. */
    virtual void setDefaultProperties() = 0;

    /** Called after setValueTree has adopted a tree. */
    virtual void valueTreeAdopted() {}

    /** Called with true when the wrapper starts listening to its tree. */
    virtual void listeningStarted (bool) {}

    /** While true (the default), an unchanged value sends no change message. */
    bool noForcedNotify = true;

private:
    void setValue (const juce::var& value, const juce::Identifier& name, bool notifySelf, bool mayForceNotify);

    juce::Identifier type;
    bool listening = false;
};
